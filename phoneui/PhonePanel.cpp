/*
 * Keeps the host window's phone panel in step with the PhoneControl it is given. The constructor
 * builds the buttons, the state line, the list and the remote's code, and wires the server's
 * stateChanged, phonesChanged and linksChanged signals to showState, showPhones and showLinks.
 * These three run as a chain: showState ends in showLinks, and showLinks ends in showPhones, so a
 * change of state redraws everything under it. Clicks go back to the server through switchTo, drop
 * and renewLinks, and a failure is shown in a message box. layOut places every widget by hand on
 * each resize and font change.
 */
#include "PhonePanel.h"

#include "MessageBox.h"
#include "PhoneControl.h"
#include "PhoneSettings.h"
#include "QrCodeView.h"

#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Any negative value shows a dash, so a phone before its first clock exchange (-1) reads "—"; 38
// reads "38 ms".
QString roundTrip(int ms)
{
    return ms < 0 ? u"—"_s : u"%1 ms"_s.arg(ms);
}

// Each list line keeps its phone's id under this role. A team line without a phone keeps 0, and
// the drop button and dropChosen both treat 0 or less as nothing to drop.
constexpr int idRole = Qt::UserRole;

} // namespace

PhonePanel::PhonePanel(PhoneControl &phones, QWidget *parent)
    : QWidget(parent)
    , m_phones(phones)
{
    setObjectName(u"手机"_s);
    // These buttons never take keyboard focus and are never a default button, so Enter in the host
    // window does not press them.
    const auto addButton = [this](const QString &name) {
        auto *button = new QPushButton(this);
        button->setObjectName(name);
        button->setFocusPolicy(Qt::NoFocus);
        button->setAutoDefault(false);
        return button;
    };
    // The switch gets no text here: showState writes it from whether the server is on.
    m_switch = addButton(u"手机抢答开关"_s);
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
    // The lines say what they are ("甲队 10.0.0.21 38 ms"): the room goes to them.
    m_list->setHeaderHidden(true);
    m_list->setRootIsDecorated(false);
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->header()->setStretchLastSection(false);
    m_list->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_list->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    m_list->header()->setSectionResizeMode(2, QHeaderView::ResizeToContents);

    m_remoteCode = new QrCodeView(this);
    m_remoteCode->setObjectName(u"主持人二维码"_s);
    m_remoteCode->setCursor(Qt::PointingHandCursor);
    m_remoteButton = addButton(u"主持人遥控"_s);
    m_remoteButton->setText(u"主持人遥控…"_s);

    connect(m_switch, &QPushButton::clicked, this, &PhonePanel::switchPhones);
    connect(m_renew, &QPushButton::clicked, this, &PhonePanel::renewLinks);
    connect(m_drop, &QPushButton::clicked, this, &PhonePanel::dropChosen);
    connect(m_remoteCode, &QrCodeView::clicked, this, &PhonePanel::showRemoteLarge);
    connect(m_remoteButton, &QPushButton::clicked, this, &PhonePanel::showRemoteLarge);
    // Drop is enabled only when the selected line holds a phone id above 0; a team's "未连接" line
    // holds 0.
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, [this] {
        m_drop->setEnabled(
            !m_list->selectedItems().isEmpty() && m_list->selectedItems().first()->data(0, idRole).toInt() > 0);
    });
    connect(&m_phones, &PhoneControl::stateChanged, this, &PhonePanel::showState);
    connect(&m_phones, &PhoneControl::phonesChanged, this, &PhonePanel::showPhones);
    connect(&m_phones, &PhoneControl::linksChanged, this, &PhonePanel::showLinks);
    // Fills the switch, the state, the remote's code and the list once now; after that, the three
    // signals keep them current.
    showState();
}

void PhonePanel::setTextFont(const QFont &font)
{
    setFont(font);
    // Only direct children get the font here; their own children inherit it from them. layOut runs
    // afterwards because every row height comes from the font.
    for (QWidget *widget : findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        widget->setFont(font);
    layOut();
}

QSize PhonePanel::minimumSizeHint() const
{
    // Uses the same line and gap as layOut, with two rows of buttons, the state line with its half
    // gap, and four lines for the list. With a 16-pixel font, line is 20 and gap is 5, so
    // 2*(20+10) + 20 + 2 + 80 = 162. The width is left to the layout.
    const int line = fontMetrics().height() + 4;
    const int gap = std::max(4, line / 4);
    return { 0, 2 * (line + 2 * gap) + line + gap / 2 + 4 * line };
}

void PhonePanel::showState()
{
    const bool on = m_phones.isOn();
    m_switch->setText(on ? u"关闭手机抢答"_s : u"开启手机抢答"_s);
    const QString state = u"手机抢答：%1"_s.arg(m_phones.stateText());
    // The full text goes into the accessible name and the tooltip. showStateLine reads it back
    // from the accessible name, so it must be set before that call.
    m_state->setAccessibleName(state);
    m_state->setToolTip(state);
    showStateLine();
    // New links can only be made while the server runs.
    m_renew->setEnabled(on);
    showLinks();
}

// One line, cut with "…" where it does not fit; the whole state in the tooltip and for assistive technology.
void PhonePanel::showStateLine()
{
    // Elided to the label's width at this moment, which is why layOut calls this again after
    // placing the label.
    m_state->setText(
        QFontMetrics(m_state->font()).elidedText(m_state->accessibleName(), Qt::ElideRight, m_state->width()));
}

void PhonePanel::showLinks()
{
    const bool on = m_phones.isOn();
    // While off the link is empty, so the code is hidden and keeps no symbol; the button, though,
    // shows whenever the server is on.
    const QString link = on ? m_phones.remoteLink() : QString();
    m_remoteCode->setVisible(on && !link.isEmpty());
    m_remoteCode->setLink(link);
    m_remoteCode->setAccessibleDescription(u"主持人遥控的二维码"_s);
    m_remoteButton->setAccessibleName(u"主持人遥控的二维码，放大显示"_s);
    m_remoteButton->setToolTip(link);
    m_remoteButton->setVisible(on);
    showPhones();
}

// Every team in roster order, each phone on a line of its own, the remote's last.
void PhonePanel::showPhones()
{
    // The selected phone's id survives the clear, and addRow selects again the line whose phone
    // has that id. That way a rebuild on each round-trip update keeps the same phone chosen.
    const int chosen = m_list->selectedItems().isEmpty() ? 0 : m_list->selectedItems().first()->data(0, idRole).toInt();
    m_list->clear();
    const bool on = m_phones.isOn();
    // The list is cleared before this test, so no old lines linger while it is hidden.
    m_list->setVisible(on);
    m_drop->setVisible(on);
    if (!on)
        return;
    const QList<JoinCode> teams = m_phones.joinCodes();
    const QList<PhoneRow> phones = m_phones.phones();
    // A null phone gives a team's "未连接" line: id 0, no round trip, and it is never reselected.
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
    // A phone's team is its roster slot from 0, which is the index into joinCodes. For example,
    // with teams 甲 and 乙 and two phones in slot 0, the list gets two 甲 lines and one 乙 "未连接" line.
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
    // Only the remote's phones are added after the teams; a phone whose team is neither a roster
    // index nor remote gets no line.
    for (const PhoneRow &phone : phones) {
        if (phone.team == PhoneRow::remote)
            addRow(u"主持人"_s, &phone);
    }
    // Enabled again only if addRow reselected the phone that was chosen before.
    m_drop->setEnabled(!m_list->selectedItems().isEmpty());
}

void PhonePanel::switchPhones()
{
    // The server tells of its new state (stateChanged).
    const Outcome done = m_phones.switchTo(!m_phones.isOn(), PhoneSettings::read().port);
    if (!done)
        MessageBox::show(window(), u"错误"_s, done.error);
}

void PhonePanel::dropChosen()
{
    // Nothing is dropped unless a line is selected and its id is above 0.
    if (m_list->selectedItems().isEmpty())
        return;
    const int id = m_list->selectedItems().first()->data(0, idRole).toInt();
    if (id > 0)
        m_phones.drop(id);
}

void PhonePanel::renewLinks()
{
    // Nothing changes when the quiz master says no.
    if (!MessageBox::ask(window(), u"换新二维码"_s,
            u"换新二维码后，所有手机都会断开，旧的二维码和链接全部失效，各队须重新扫码。确定要换吗？"_s))
        return;
    // The server tells of the new links (linksChanged).
    const Outcome done = m_phones.renewLinks();
    if (!done)
        MessageBox::show(window(), u"错误"_s, done.error);
}

// Large enough to scan from the laptop's screen at arm's length, the link written out under it.
void PhonePanel::showRemoteLarge()
{
    // The link is read at click time. The modal dialog lives on the stack and owns its children,
    // so they all go when exec returns.
    const QString link = m_phones.remoteLink();
    QDialog dialog(window());
    dialog.setObjectName(u"主持人遥控二维码"_s);
    dialog.setWindowTitle(u"主持人遥控"_s);
    auto *code = new QrCodeView(&dialog);
    code->setLink(link);
    // QrCodeView draws only whole pixels per module. For example, a code of 41 modules with its
    // quiet zone gets 360/41 = 8 pixels per module, which makes a 328-pixel square.
    code->setMinimumSize(360, 360);
    auto *text = new QLabel(u"用手机扫码，或在手机浏览器中打开：\n%1"_s.arg(link), &dialog);
    text->setObjectName(u"主持人链接"_s);
    text->setWordWrap(true);
    // Selectable so that the link can be copied from the dialog.
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto *close = new QPushButton(u"关闭"_s, &dialog);
    connect(close, &QPushButton::clicked, &dialog, &QDialog::accept);
    auto *column = new QVBoxLayout(&dialog);
    column->addWidget(code, 1);
    column->addWidget(text);
    column->addWidget(close, 0, Qt::AlignRight);
    dialog.exec();
}

void PhonePanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layOut();
}

// The buttons and the state on top (the buttons in as few rows as their
// words allow); under them the list, and beside it the remote's code as
// large as the room allows.
void PhonePanel::layOut()
{
    // Example: width 400, gap 5, widest button 120. perRow is then 405/125 = 3, giving 2 rows,
    // each button (400-10)/3 = 130 wide, and the code at most 160 wide beside the list.
    const QFontMetrics metrics(font());
    const int line = metrics.height() + 4;
    const int gap = std::max(4, line / 4);
    const int buttonHeight = line + gap;
    const QList<QPushButton *> buttons { m_switch, m_remoteButton, m_renew, m_drop };
    int widest = 0;
    for (const QPushButton *button : buttons)
        widest = std::max(widest, metrics.horizontalAdvance(button->text()) + line / 2);
    const int count = int(buttons.size());
    // Clamped to at least two buttons a row, even when the words are wider, and never more than
    // the four buttons.
    const int perRow = std::clamp((width() + gap) / std::max(1, widest + gap), 2, count);
    const int rows = (count + perRow - 1) / perRow;
    // Each button shares the row evenly, whatever its own text width.
    const int buttonWidth = (width() - gap * (perRow - 1)) / perRow;
    for (int i = 0; i < count; ++i)
        buttons[i]->setGeometry(
            (i % perRow) * (buttonWidth + gap), (i / perRow) * (buttonHeight + gap), buttonWidth, buttonHeight);
    const int stateTop = rows * (buttonHeight + gap);
    m_state->setGeometry(0, stateTop, width(), line);
    showStateLine();
    const int top = stateTop + line + gap / 2;
    const int rest = std::max(0, height() - top);
    // The code is square: no wider than two fifths of the panel and no taller than what is left
    // under the state line.
    const int codeSide = std::min(rest, width() * 2 / 5);
    // The list takes the width the code leaves, minus one gap, and never less than 0.
    m_list->setGeometry(0, top, std::max(0, width() - codeSide - gap), rest);
    m_remoteCode->setGeometry(width() - codeSide, top, codeSide, codeSide);
}
