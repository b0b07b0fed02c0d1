#include "BuzzerLearningWindow.h"

#include "BuzzerKeyStore.h"
#include "KeyNames.h"
#include "PixelFont.h"
#include "TextColour.h"
#include "XInputKeySource.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

BuzzerLearningWindow::BuzzerLearningWindow(const QStringList &teamNames, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
    , m_learning(teamNames, BuzzerKeyStore::load(int(teamNames.size())), BuzzerKeyStore::store)
{
    setObjectName(u"BuzzerLearningWindow"_s);
    setWindowTitle(u"抢答器"_s);
    setMinimumWidth(520);

    auto *layout = new QVBoxLayout(this);
    m_prompt = new QLabel(this);
    m_prompt->setObjectName(u"抢答键提示"_s);
    m_prompt->setFont(pixelFont(font().family(), 22, true));
    m_prompt->setWordWrap(true);
    m_feedback = new QLabel(this);
    m_feedback->setObjectName(u"抢答键结果"_s);
    m_feedback->setWordWrap(true);
    m_keyboard = new QLabel(this);
    m_keyboard->setObjectName(u"按下的键盘"_s);
    m_keyboard->setWordWrap(true);
    m_teams = new QLabel(this);
    m_teams->setObjectName(u"抢答键列表"_s);
    m_teams->setTextFormat(Qt::RichText);
    m_problem = new QLabel(this);
    m_problem->setObjectName(u"抢答器状态"_s);
    m_problem->setWordWrap(true);
    setTextColour(m_problem, QColor(0xb0, 0, 0));
    auto *close = new QPushButton(u"关  闭"_s, this);
    close->setObjectName(u"关闭"_s);
    close->setAutoDefault(false);
    close->setFocusPolicy(Qt::NoFocus); // Space is a key like any other here
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    for (QLabel *label : { m_prompt, m_feedback, m_keyboard, m_teams, m_problem })
        layout->addWidget(label);
    layout->addWidget(close, 0, Qt::AlignRight);

    XInputKeySource *source = XInputKeySource::instance();
    m_problem->setText(source->problem());
    m_problem->setVisible(!source->problem().isEmpty());
    showState();
    if (!source->hearsBuzzers()) {
        refuse();
        return;
    }
    source->setLearning(true);
    connect(source, &XInputKeySource::keyPressed, this, &BuzzerLearningWindow::hear);
}

BuzzerLearningWindow::~BuzzerLearningWindow()
{
    XInputKeySource::instance()->setLearning(false);
}

// A key learned here would misfire in the contest: the window says why and
// learns nothing, and the stored keys stay as they are for an X11 session.
void BuzzerLearningWindow::refuse()
{
    m_prompt->setText(u"这个桌面上不能设置键盘抢答器"_s);
    // The reason right under the refusal, before the keys that stay stored.
    auto *box = static_cast<QVBoxLayout *>(layout());
    box->removeWidget(m_problem);
    box->insertWidget(1, m_problem);
    m_feedback->setText(u"已保存的抢答键保持不变，在 X11 会话中照常使用。按 Esc 关闭。"_s);
    fitHeight();
}

void BuzzerLearningWindow::hear(const HeardPress &heard)
{
    const HeardKey key { heard.device, heard.press.keycode, heard.keysym, heard.press.modifierHeld, heard.identity };
    XInputKeySource *source = XInputKeySource::instance();
    if (KeyNames::isEscape(heard.keysym)) {
        if (m_learning.isFinished()) {
            accept();
            return;
        }
        m_learning.skip();
    } else {
        m_learning.press(key, source->keyName(heard.press.keycode));
    }
    // A key learned counts at once: the list lights up the keyboard's teams
    // as the contest screen will hear them.
    source->setTeamKeys(m_learning.keys());
    if (!heard.device.isEmpty())
        m_learning.showKeyboard(key, source->devices().teamsOn(heard.press.device));
    showState();
}

void BuzzerLearningWindow::showState()
{
    m_prompt->setText(m_learning.prompt());
    m_feedback->setText(m_learning.feedback());
    m_keyboard->setText(m_learning.keyboardLine());
    m_keyboard->setVisible(!m_learning.keyboardLine().isEmpty());
    QStringList lines;
    for (int team = 0; team < m_learning.keys().size(); ++team)
        lines << m_learning.summaryLine(team, XInputKeySource::instance()->keyName(m_learning.keys().at(team).keycode));
    m_teams->setText(teamsTable());
    // Assistive technology reads the table as these lines.
    m_teams->setAccessibleName(lines.join(u'\n'));
    fitHeight();
}

// The window grows with its texts: a refusal of two lines pushes the list
// down instead of standing over it. (A window's layout with wrapped labels
// sets no minimum height of its own.)
void BuzzerLearningWindow::fitHeight()
{
    layout()->activate();
    const int needed = layout()->totalHeightForWidth(width());
    if (needed <= 0)
        return;
    setMinimumHeight(needed);
    if (height() < needed)
        resize(width(), needed);
}

// One row per team: its key, its keyboard's number and, small, the device's
// name; the rows of the keyboard pressed last lit up.
QString BuzzerLearningWindow::teamsTable() const
{
    XInputKeySource *source = XInputKeySource::instance();
    QString html = u"<table cellspacing=\"0\" cellpadding=\"4\">"_s;
    for (int team = 0; team < m_learning.keys().size(); ++team) {
        const BuzzerKey &key = m_learning.keys().at(team);
        const bool lit = m_learning.litTeams().contains(team);
        const QString cell = lit ? u"<td bgcolor=\"#ffd84d\"><b>%1</b></td>"_s : u"<td>%1</td>"_s;
        QString buzzer = u"无抢答器"_s;
        if (key.isSet()) {
            const QString keyboard = m_learning.keyboardName(key);
            buzzer = u"%1，%2 <span style=\"font-size:small; color:#555555\">%3</span>"_s.arg(
                source->keyName(key.keycode).toHtmlEscaped(), keyboard, key.device.toHtmlEscaped());
        }
        html += u"<tr>"_s + cell.arg(m_learning.teamLabel(team).toHtmlEscaped() + u"："_s) + cell.arg(buzzer)
            + u"</tr>"_s;
    }
    return html + u"</table>"_s;
}

void BuzzerLearningWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    fitHeight();
}

// The fonts an owner window passes on may arrive after the window is shown:
// its texts then need more room than it was given.
bool BuzzerLearningWindow::event(QEvent *event)
{
    const bool handled = QDialog::event(event);
    if (event->type() == QEvent::LayoutRequest)
        fitHeight();
    return handled;
}

void BuzzerLearningWindow::keyPressEvent(QKeyEvent *event)
{
    // Every key, Esc too, comes through the key source; on a platform without
    // one, or where it hears no buzzers, Esc still closes the window.
    const XInputKeySource *source = XInputKeySource::instance();
    if ((!source->hasX11() || !source->hearsBuzzers()) && event->key() == Qt::Key_Escape) {
        QDialog::keyPressEvent(event);
        return;
    }
    event->accept();
}
