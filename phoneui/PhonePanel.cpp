#include "PhonePanel.h"

#include "MessageBox.h"
#include "PhoneControl.h"
#include "QrCodeView.h"

#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeWidget>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

PhonePanel::Confirmation &confirmationForTesting()
{
    static PhonePanel::Confirmation confirm;
    return confirm;
}

bool confirmed(QWidget *parent, const QString &question)
{
    if (confirmationForTesting())
        return confirmationForTesting()(parent, question);
    return QMessageBox::question(parent, u"换新二维码"_s, question, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        == QMessageBox::Yes;
}

QString roundTrip(int ms)
{
    return ms < 0 ? u"—"_s : u"%1 ms"_s.arg(ms);
}

constexpr int idRole = Qt::UserRole;

} // namespace

PhonePanel::PhonePanel(PhoneControl &phones, QWidget *parent)
    : QWidget(parent)
    , m_phones(phones)
{
    setObjectName(u"手机"_s);
    const auto addButton = [this](const QString &name) {
        auto *button = new QPushButton(this);
        button->setObjectName(name);
        button->setFocusPolicy(Qt::NoFocus);
        button->setAutoDefault(false);
        return button;
    };
    m_switch = addButton(u"手机抢答开关"_s);
    m_join = addButton(u"扫码加入"_s);
    m_join->setText(u"扫码加入 F6"_s);
    m_join->setAccessibleName(u"扫码加入（F6）：在观众屏幕上显示各队的二维码"_s);
    m_renew = addButton(u"换新二维码"_s);
    m_renew->setText(u"换新二维码"_s);
    m_drop = addButton(u"断开手机"_s);
    m_drop->setText(u"断开所选手机"_s);
    m_state = new QLabel(this);
    m_state->setObjectName(u"手机抢答状态"_s);

    m_list = new QTreeWidget(this);
    m_list->setObjectName(u"手机列表"_s);
    m_list->setAccessibleName(u"手机列表"_s);
    m_list->setColumnCount(3);
    m_list->setHeaderLabels({ u"队伍"_s, u"手机"_s, u"往返"_s });
    m_list->setRootIsDecorated(false);
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->header()->setStretchLastSection(false);
    m_list->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_list->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    m_list->header()->setSectionResizeMode(2, QHeaderView::ResizeToContents);

    m_remoteCode = new QrCodeView(this);
    m_remoteCode->setObjectName(u"主持人二维码"_s);
    m_remoteLink = new QLabel(this);
    m_remoteLink->setObjectName(u"主持人链接"_s);
    m_remoteLink->setWordWrap(true);
    m_remoteLink->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_remoteLink->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    connect(m_switch, &QPushButton::clicked, this, &PhonePanel::switchPhones);
    connect(m_join, &QPushButton::clicked, &m_phones, &PhoneControl::requestJoinScreen);
    connect(m_renew, &QPushButton::clicked, this, &PhonePanel::renewLinks);
    connect(m_drop, &QPushButton::clicked, this, &PhonePanel::dropChosen);
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, [this] {
        m_drop->setEnabled(
            !m_list->selectedItems().isEmpty() && m_list->selectedItems().first()->data(0, idRole).toInt() > 0);
    });
    connect(&m_phones, &PhoneControl::stateChanged, this, &PhonePanel::showState);
    connect(&m_phones, &PhoneControl::phonesChanged, this, &PhonePanel::showPhones);
    connect(&m_phones, &PhoneControl::linksChanged, this, &PhonePanel::showLinks);
    showState();
}

void PhonePanel::setTextFont(const QFont &font)
{
    setFont(font);
    for (QWidget *widget : findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        widget->setFont(font);
    layOut();
}

void PhonePanel::showState()
{
    const bool on = m_phones.isOn();
    m_switch->setText(on ? u"关闭手机抢答"_s : u"开启手机抢答"_s);
    m_state->setText(u"手机抢答：%1"_s.arg(m_phones.stateText()));
    m_state->setAccessibleName(m_state->text());
    m_state->setToolTip(m_state->text());
    m_renew->setEnabled(on);
    showLinks();
}

void PhonePanel::showLinks()
{
    const bool on = m_phones.isOn();
    const QString link = on ? m_phones.remoteLink() : QString();
    m_remoteCode->setVisible(on && !link.isEmpty());
    m_remoteCode->setLink(link);
    m_remoteCode->setAccessibleDescription(u"主持人遥控的二维码"_s);
    m_remoteLink->setText(on ? u"主持人遥控：\n%1"_s.arg(link) : QString());
    m_remoteLink->setVisible(on);
    showPhones();
}

// Every team in roster order, each phone on a line of its own, the remote's last.
void PhonePanel::showPhones()
{
    const int chosen = m_list->selectedItems().isEmpty() ? 0 : m_list->selectedItems().first()->data(0, idRole).toInt();
    m_list->clear();
    const bool on = m_phones.isOn();
    m_list->setVisible(on);
    m_drop->setVisible(on);
    if (!on)
        return;
    const QList<JoinCode> teams = m_phones.joinCodes();
    const QList<PhoneRow> phones = m_phones.phones();
    const auto addRow = [this, chosen](const QString &who, const PhoneRow *phone) {
        auto *item = new QTreeWidgetItem(
            m_list, { who, phone ? phone->address : u"未连接"_s, phone ? roundTrip(phone->roundTripMs) : QString() });
        item->setData(0, idRole, phone ? phone->id : 0);
        item->setData(0, Qt::AccessibleTextRole,
            phone ? u"%1的手机 %2，往返 %3"_s.arg(who, phone->address, roundTrip(phone->roundTripMs))
                  : u"%1未连接手机"_s.arg(who));
        if (phone && phone->id == chosen)
            item->setSelected(true);
    };
    for (int team = 0; team < int(teams.size()); ++team) {
        bool any = false;
        for (const PhoneRow &phone : phones) {
            if (phone.team == team) {
                addRow(teams[team].team, &phone);
                any = true;
            }
        }
        if (!any)
            addRow(teams[team].team, nullptr);
    }
    for (const PhoneRow &phone : phones) {
        if (phone.team == PhoneRow::remote)
            addRow(u"主持人"_s, &phone);
    }
    m_drop->setEnabled(!m_list->selectedItems().isEmpty());
}

void PhonePanel::switchPhones()
{
    const Outcome done = m_phones.switchTo(!m_phones.isOn(), PhoneControl::storedPort());
    showState();
    if (!done)
        MessageBox::show(window(), u"错误"_s, done.error);
}

void PhonePanel::dropChosen()
{
    if (m_list->selectedItems().isEmpty())
        return;
    const int id = m_list->selectedItems().first()->data(0, idRole).toInt();
    if (id > 0)
        m_phones.drop(id);
}

void PhonePanel::renewLinks()
{
    if (!confirmed(
            window(), u"换新二维码后，所有手机都会断开，旧的二维码和链接全部失效，各队须重新扫码。确定要换吗？"_s))
        return;
    const Outcome done = m_phones.renewLinks();
    showState();
    if (!done)
        MessageBox::show(window(), u"错误"_s, done.error);
}

void PhonePanel::setConfirmationForTesting(Confirmation confirm)
{
    confirmationForTesting() = std::move(confirm);
}

void PhonePanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layOut();
}

// Four buttons and the state on top; under them the list, and the remote's
// code beside it on the right.
void PhonePanel::layOut()
{
    const QFontMetrics metrics(font());
    const int line = metrics.height() + 4;
    const int gap = std::max(4, line / 4);
    const int buttonHeight = line + gap;
    const int half = (width() - gap) / 2;
    m_switch->setGeometry(0, 0, half, buttonHeight);
    m_join->setGeometry(half + gap, 0, width() - half - gap, buttonHeight);
    m_renew->setGeometry(0, buttonHeight + gap, half, buttonHeight);
    m_drop->setGeometry(half + gap, buttonHeight + gap, width() - half - gap, buttonHeight);
    const int stateTop = 2 * (buttonHeight + gap);
    m_state->setGeometry(0, stateTop, width(), line);
    m_state->setText(metrics.elidedText(m_state->accessibleName(), Qt::ElideRight, width()));
    const int top = stateTop + line + gap / 2;
    const int rest = std::max(0, height() - top);
    // The remote's code beside the list, as large as the room allows, its link under it.
    const int codeSide = std::max(0, std::min(rest - 3 * line, width() * 2 / 5));
    const int listWidth = std::max(0, width() - codeSide - gap);
    m_list->setGeometry(0, top, listWidth, rest);
    m_remoteCode->setGeometry(width() - codeSide, top, codeSide, codeSide);
    m_remoteLink->setGeometry(width() - codeSide, top + codeSide, codeSide, std::max(0, rest - codeSide));
}
