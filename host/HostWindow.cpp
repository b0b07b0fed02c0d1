#include "HostWindow.h"

#include "BuzzerPanel.h"
#include "ContestCommands.h"
#include "GlobalHotkeys.h"
#include "HostPlacement.h"
#include "HotkeyTable.h"
#include "JoinScreen.h"
#include "MessageBox.h"
#include "PhoneControl.h"
#include "PhonePanel.h"
#include "PixelFont.h"
#include "PlateLabel.h"
#include "RehearsalMark.h"
#include "Scores.h"
#include "ScreenSettings.h"
#include "Settings.h"
#include "TextColour.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The contest commands' buttons in their order; each says its words and its hotkey.
constexpr ContestCommand commandOrder[] = {
    ContestCommand::TypeCompulsory,
    ContestCommand::TypeBuzzer,
    ContestCommand::TypeRisk,
    ContestCommand::RiskValue10,
    ContestCommand::RiskValue20,
    ContestCommand::RiskValue30,
    ContestCommand::Draw,
    ContestCommand::StartCountdown,
    ContestCommand::ToggleAnswer,
    ContestCommand::CoverScreen,
};

const QString noQuestion = u"（尚未出题）"_s;
// Readable at arm's length: the window's height in text lines of the base font.
constexpr int linesPerHeight = 40;
// The widest row of buttons ("随机出题 Ctrl+C" and five more) fits this many base characters.
constexpr int charactersPerWidth = 56;
constexpr int commandsPerRow = 6;
constexpr int smallestBaseFont = 16;
// The small picture of the hall's screen, 4:3, at most this wide and a third of its column.
constexpr int hallPictureWidth = 240;
// The widest texts of the fixed columns, so that no text moves them.
const QString widestNextStep = u"下一步（PageDown）：抽下一题"_s;
const QString widestCountdown = u"888"_s;
const QString widestScore = u"−88888"_s;
const QString widestValue = u"−100"_s;
// The name column holds this many characters before a name is cut short with "…".
constexpr int nameCharacters = 6;

// The height of these lines as drawn: the Chinese characters come from a
// fallback face whose lines may be taller than the label's own face says.
int linesHeight(const QFont &font, const QString &text)
{
    return QFontMetrics(font).boundingRect(QRect(0, 0, 100000, 100000), Qt::AlignLeft | Qt::AlignTop, text).height();
}

int lineHeight(const QFont &font)
{
    return linesHeight(font, u"国Ag"_s);
}

// A line cut to the width with "…" where it does not fit.
QString elided(const QFontMetrics &metrics, const QString &line, int width)
{
    return metrics.elidedText(line, Qt::ElideRight, std::max(width, 0));
}

} // namespace

std::unique_ptr<HostWindow> HostWindow::openFor(const Contest &contest)
{
    const QString hostSetting = readSetting(u"host_screen"_s);
    const QString contestSetting = readScreenSettings().screen;
    if (HostPlacement::choiceFor(hostSetting, contestSetting).kind == HostScreenChoice::Kind::None)
        return nullptr;
    auto host = std::make_unique<HostWindow>(contest, hostSetting, contestSetting);
    host->m_placement->place();
    return host;
}

HostWindow::HostWindow(const Contest &contest, const QString &hostSetting, const QString &contestSetting)
    : QWidget(nullptr, Qt::Window)
    , m_commands(contest.commands)
    , m_hall(contest.hall)
    , m_console(contest.screen, contest.scores, contest.connection, contest.buzzers)
{
    setObjectName(u"HostWindow"_s);
    setWindowTitle(u"主持人屏幕"_s);
    // The contest screen alone decides when the program ends.
    setAttribute(Qt::WA_QuitOnClose, false);
    // The clicker's keys come to the window, never to a focused button.
    setFocusPolicy(Qt::StrongFocus);
    // Every text is bold (applyFontSizes); the controls measure themselves as
    // they are made, so they start bold too and the regular face never loads.
    QFont bold = font();
    bold.setBold(true);
    setFont(bold);

    // Placed by layOutPanels: their places follow the window's size only.
    m_questionPanel = createQuestionPanel();
    m_teamsPanel = createTeamsPanel();
    createSideViews();
    m_commandPanel = createCommandPanel();
    const auto addKey = [this](const QKeySequence &keys, bool undoing) {
        auto *shortcut = new QShortcut(keys, this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, [this, undoing] { undoOrRedo(undoing); });
    };
    addKey(QKeySequence(Qt::CTRL | Qt::Key_Z), true);
    addKey(QKeySequence(Qt::CTRL | Qt::Key_Y), false);
    addKey(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), false);

    m_placement = new HostPlacement(this, hostSetting, contestSetting);

    connect(&m_console, &HostConsole::contestChanged, this, &HostWindow::showContest);
    connect(&m_console, &HostConsole::scoresChanged, this, &HostWindow::showScores);
    connect(&m_console, &HostConsole::buzzersChanged, this, &HostWindow::showBuzzers);
    m_hallTimer.setInterval(hallPictureIntervalMs);
    connect(&m_hallTimer, &QTimer::timeout, this, &HostWindow::takeHallPicture);
    m_hallTimer.start();

    showScores();
    showContest();
    showBuzzers();
    applyFontSizes();
}

HostWindow::~HostWindow() = default;

void HostWindow::showRehearsalMark()
{
    setWindowTitle(u"主持人屏幕（彩排）"_s);
    m_labels.push_back(new RehearsalMark(this));
    applyFontSizes();
}

QLabel *HostWindow::addLabel(const QString &objectName, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(objectName);
    m_labels.push_back(label);
    return label;
}

// A text that wraps to the width of its strip and scrolls when it is longer:
// the strip keeps its size whatever the text.
QScrollArea *HostWindow::addScrollingText(QLabel *text, QWidget *parent)
{
    auto *area = new QScrollArea(parent);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->viewport()->setAutoFillBackground(false);
    area->setFocusPolicy(Qt::NoFocus);
    text->setParent(area);
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    text->setAutoFillBackground(false);
    area->setWidget(text);
    return area;
}

QWidget *HostWindow::createQuestionPanel()
{
    auto *panel = new QWidget(this);
    m_type = addLabel(u"题型"_s, panel);
    m_nextStep = addLabel(u"下一步"_s, panel);
    m_answerState = addLabel(u"答案状态"_s, panel);
    m_countdown = addLabel(u"倒计时"_s, panel);
    m_countdown->setAlignment(Qt::AlignRight | Qt::AlignTop);
    setTextColour(m_countdown, QColor(0xc0, 0x10, 0x10));
    m_question = addLabel(u"题目"_s, panel);
    m_answer = addLabel(u"答案"_s, panel);
    setTextColour(m_answer, QColor(0x8a, 0x20, 0x00));
    m_questionArea = addScrollingText(m_question, panel);
    m_answerArea = addScrollingText(m_answer, panel);
    return panel;
}

QWidget *HostWindow::createTeamsPanel()
{
    auto *panel = new QWidget(this);
    const int slotCount = Scores::shownTeams;
    for (int i = 0; i < slotCount; ++i) {
        const int slot = i + 1;
        TeamRow row;
        row.name = addLabel(u"选手%1"_s.arg(slot), panel);
        row.name->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        row.score = addLabel(u"分数%1"_s.arg(slot), panel);
        row.score->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        const auto addButton = [&](const QString &text, const QString &name) {
            auto *button = new QPushButton(text, panel);
            button->setObjectName(name.arg(slot));
            button->setFocusPolicy(Qt::NoFocus);
            button->setAutoDefault(false);
            m_buttons.push_back(button);
            return button;
        };
        row.plus = addButton(u"+"_s, u"加分%1"_s);
        row.minus = addButton(u"−"_s, u"减分%1"_s);
        row.plusValue = addButton(QString(), u"加分值%1"_s);
        row.minusValue = addButton(QString(), u"减分值%1"_s);
        connect(row.plus, &QPushButton::clicked, this, [this, slot] { changeScore(slot, true); });
        connect(row.minus, &QPushButton::clicked, this, [this, slot] { changeScore(slot, false); });
        connect(row.plusValue, &QPushButton::clicked, this, [this, slot] { changeByValue(slot, true); });
        connect(row.minusValue, &QPushButton::clicked, this, [this, slot] { changeByValue(slot, false); });
        m_teams.push_back(row);
    }
    return panel;
}

// The buzzers' round and the hall's picture under the question; the counts
// and the last steps under the teams.
void HostWindow::createSideViews()
{
    m_buzzerArea = new QScrollArea(m_questionPanel);
    m_buzzerArea->setFrameShape(QFrame::NoFrame);
    m_buzzerArea->setWidgetResizable(true);
    m_buzzerArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_buzzerArea->viewport()->setAutoFillBackground(false);
    m_buzzerArea->setFocusPolicy(Qt::NoFocus);
    m_buzzerArea->setWidget(createBuzzerPanel(m_buzzerArea));
    m_hallPicture = addLabel(u"观众屏幕"_s, m_questionPanel);
    m_hallPicture->setFrameShape(QFrame::Box);
    m_counts = addLabel(u"剩余题数"_s, m_teamsPanel);
    m_steps = addLabel(u"最近操作"_s, m_teamsPanel);
    m_steps->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

// The round as the contest screen shows it, under the same names; each line
// only while it has something to say.
QWidget *HostWindow::createBuzzerPanel(QWidget *parent)
{
    auto *panel = new QWidget(parent);
    panel->setAutoFillBackground(false);
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    m_buzzerWinner = new PlateLabel(QColor(0xbe, 0x14, 0x14), Qt::white, 0, panel);
    m_buzzerWinner->setObjectName(u"抢答胜者"_s);
    m_buzzerWinner->setContentsMargins(8, 2, 8, 2);
    m_buzzerOrder = addLabel(u"抢答顺序"_s, panel);
    m_buzzerFalseStarts = addLabel(u"抢答抢跑"_s, panel);
    setTextColour(m_buzzerFalseStarts, QColor(0xb0, 0x00, 0x00));
    m_buzzerStatus = addLabel(u"抢答器状态"_s, panel);
    setTextColour(m_buzzerStatus, QColor(0xb0, 0x00, 0x00));
    for (QLabel *label : { m_buzzerWinner, m_buzzerOrder, m_buzzerFalseStarts, m_buzzerStatus }) {
        label->setWordWrap(true);
        column->addWidget(label);
    }
    column->addStretch(1);
    return panel;
}

void HostWindow::showPhones(PhoneControl &phones)
{
    if (m_phonePanel)
        return;
    // A new roster reaches the list through the phones' server, which takes the teams and tells of new links.
    m_phonePanel = new PhonePanel(phones, m_teamsPanel);
    // Their codes over the hall, among the contest's commands after the buzzers' key.
    const int column = int(std::size(commandOrder)) - commandsPerRow + 1;
    connect(addCommandButton(m_commandGrid, 1, column, u"扫码加入"_s, GlobalHotkeys::text(JoinScreen::keys)),
        &QPushButton::clicked, &phones, &PhoneControl::requestJoinScreen);
    m_phonePanel->show();
    applyFontSizes();
}

int HostWindow::phonePanelHeight(int room) const
{
    if (!m_phonePanel)
        return 0;
    // Two thirds; where many teams leave little room, all but the last steps' heading and latest line.
    const int steps = linesHeight(m_steps->font(), u"国\n国"_s);
    return std::max(0, std::max(room * 2 / 3, std::min(room - steps, m_phonePanel->minimumSizeHint().height())));
}

QWidget *HostWindow::createCommandPanel()
{
    auto *panel = new QWidget(this);
    auto *grid = new QGridLayout(panel);
    m_commandGrid = grid;
    grid->setContentsMargins(0, 0, 0, 0);
    // The types and values on the first row, the question's own commands on
    // the second, the other windows on the third.
    int index = 0;
    for (const ContestCommand command : commandOrder) {
        const int row = index < commandsPerRow ? 0 : 1;
        const int column = index < commandsPerRow ? index : index - commandsPerRow;
        const HotkeyRow &hotkey = hotkeyRow(command);
        QPushButton *button
            = addCommandButton(grid, row, column, QString::fromUtf16(hotkey.words), GlobalHotkeys::text(hotkey.keys));
        connect(button, &QPushButton::clicked, this, [this, command] { m_commands.run(command); });
        ++index;
    }
    // The buzzers' own key, after the question's commands.
    connect(addCommandButton(grid, 1, index - commandsPerRow, u"开始抢答"_s, GlobalHotkeys::text(BuzzerPanel::hostKey)),
        &QPushButton::clicked, this, [this] { m_commands.armBuzzers(); });
    connect(addCommandButton(grid, 2, 0, u"录分"_s, {}), &QPushButton::clicked, this,
        [this] { m_commands.openScoreboard(); });
    connect(
        addCommandButton(grid, 2, 1, u"题库"_s, {}), &QPushButton::clicked, this, [this] { m_commands.openBank(); });
    connect(addCommandButton(grid, 2, 2, u"设置"_s, {}), &QPushButton::clicked, this,
        [this] { m_commands.openSettings(); });
    connect(addCommandButton(grid, 2, 3, u"抢答器"_s, {}), &QPushButton::clicked, this,
        [this] { m_commands.openBuzzerKeys(); });
    connect(addCommandButton(grid, 2, 4, u"撤销"_s, u"Ctrl+Z"_s), &QPushButton::clicked, this,
        [this] { undoOrRedo(true); });
    connect(addCommandButton(grid, 2, 5, u"重做"_s, u"Ctrl+Y"_s), &QPushButton::clicked, this,
        [this] { undoOrRedo(false); });
    for (int column = 0; column < commandsPerRow; ++column)
        grid->setColumnStretch(column, 1);
    // Under the buttons that name the hotkeys: where they do not work system-wide.
    m_hotkeyNotice = addLabel(u"热键状态"_s, panel);
    m_hotkeyNotice->setWordWrap(true);
    setTextColour(m_hotkeyNotice, QColor(0xb0, 0x00, 0x00));
    m_hotkeyNotice->hide();
    grid->addWidget(m_hotkeyNotice, 3, 0, 1, commandsPerRow);
    return panel;
}

QPushButton *HostWindow::addCommandButton(
    QGridLayout *grid, int row, int column, const QString &words, const QString &keys)
{
    auto *button = new QPushButton(keys.isEmpty() ? words : words + u' ' + keys, grid->parentWidget());
    button->setObjectName(words);
    button->setFocusPolicy(Qt::NoFocus);
    button->setAutoDefault(false);
    // The columns share the width evenly; the window never grows past its screen for a button.
    button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    grid->addWidget(button, row, column);
    m_buttons.push_back(button);
    return button;
}

void HostWindow::showContest()
{
    m_type->setText(u"题型：%1"_s.arg(m_console.typeText()));
    m_nextStep->setText(u"下一步（PageDown）：%1"_s.arg(m_console.nextStepText()));
    m_countdown->setText(m_console.countdownText());
    m_countdown->setAccessibleName(
        u"倒计时%1%2"_s.arg(m_console.countdownText(), m_console.countdownRunning() ? u"（进行中）"_s : QString()));
    const QString question = m_console.questionText();
    const bool newQuestion = m_question->text() != (question.isEmpty() ? noQuestion : u"题目：%1"_s.arg(question));
    m_question->setText(question.isEmpty() ? noQuestion : u"题目：%1"_s.arg(question));
    m_answer->setText(question.isEmpty() ? QString() : u"答案：%1"_s.arg(m_console.answerText()));
    // A new question is read from its start.
    if (newQuestion) {
        m_questionArea->verticalScrollBar()->setValue(0);
        m_answerArea->verticalScrollBar()->setValue(0);
    }
    m_answerState->setText(m_console.hallSeesAnswer() ? u"观众屏幕：答案已显示"_s : u"观众屏幕：答案未显示"_s);
    // Two lines, broken between the kinds only: "风险题30分" stays whole.
    QStringList kinds;
    for (const HostConsole::UndrawnCount &count : m_console.undrawnCounts())
        kinds << u"%1 %2"_s.arg(count.kind, count.n < 0 ? u"？"_s : QString::number(count.n));
    const QString counts = u"未抽题：%1\n%2"_s.arg(kinds.mid(0, 2).join(u"　"_s), kinds.mid(2).join(u"　"_s));
    m_counts->setAccessibleName(counts);
    const QFontMetrics metrics(m_counts->font());
    QStringList lines = counts.split(u'\n');
    for (QString &line : lines)
        line = elided(metrics, line, m_counts->contentsRect().width());
    m_counts->setText(lines.join(u'\n'));
    showValueButtons();
    showSteps();
    showHotkeyNotice();
}

void HostWindow::showHotkeyNotice()
{
    const QString notice = m_console.contest().screen().hotkeyNotice;
    m_hotkeyNotice->setText(notice);
    m_hotkeyNotice->setAccessibleName(notice);
    if (m_hotkeyNotice->isVisibleTo(this) != !notice.isEmpty()) {
        // The commands' strip grows by the line: the panels take their places again.
        m_hotkeyNotice->setVisible(!notice.isEmpty());
        layOutPanels();
    }
}

void HostWindow::showSteps()
{
    // Whole lines only, each cut with "…" at the width: none is drawn under the picture or cut in half.
    const QStringList steps = m_console.recentSteps();
    m_steps->setAccessibleName(u"最近操作：\n%1"_s.arg(steps.join(u'\n')));
    const QFontMetrics metrics(m_steps->font());
    const int width = m_steps->contentsRect().width();
    QStringList lines { u"最近操作："_s };
    for (const QString &step : steps) {
        lines << elided(metrics, step, width);
        if (linesHeight(m_steps->font(), lines.join(u'\n')) > m_steps->contentsRect().height()) {
            lines.removeLast();
            break;
        }
    }
    m_steps->setText(lines.join(u'\n'));
}

void HostWindow::showBuzzers()
{
    const BuzzerView view = m_console.buzzerView();
    const std::pair<QLabel *, QString> lines[] = { { m_buzzerWinner, view.winner }, { m_buzzerOrder, view.order },
        { m_buzzerFalseStarts, view.falseStarts }, { m_buzzerStatus, view.status } };
    for (const auto &[label, text] : lines) {
        label->setText(text);
        label->setVisible(!text.isEmpty());
    }
}

void HostWindow::showScores()
{
    const Scores &scores = m_console.scores();
    const int teamCount = std::min(scores.teamCount(), Scores::shownTeams);
    const QFontMetrics metrics(m_teams.empty() ? font() : m_teams.front().name->font());
    for (int i = 0; i < int(m_teams.size()); ++i) {
        TeamRow &row = m_teams[size_t(i)];
        const bool shown = i < teamCount;
        const QString name = scores.name(i + 1);
        row.name->setText(elided(metrics, name, row.name->contentsRect().width()));
        row.name->setAccessibleName(name);
        row.name->setToolTip(name);
        row.score->setText(QString::number(scores.score(i + 1)));
        row.plus->setAccessibleDescription(u"给%1加10分"_s.arg(name));
        row.minus->setAccessibleDescription(u"给%1减10分"_s.arg(name));
        for (QWidget *widget : { static_cast<QWidget *>(row.name), static_cast<QWidget *>(row.score),
                 static_cast<QWidget *>(row.plus), static_cast<QWidget *>(row.minus),
                 static_cast<QWidget *>(row.plusValue), static_cast<QWidget *>(row.minusValue) })
            widget->setVisible(shown);
    }
    showValueButtons();
    showSteps();
    // A roster of another size: the rows take their room again.
    if (m_shownTeams != teamCount) {
        m_shownTeams = teamCount;
        layOutPanels();
    }
}

// "+30" and "−30" for a 30-point question, in the text and for assistive
// technology; without a value (风险题 before its value is chosen) they wait.
void HostWindow::showValueButtons()
{
    const std::optional<int> value = m_console.questionValue();
    const Scores &scores = m_console.scores();
    for (int i = 0; i < int(m_teams.size()); ++i) {
        const TeamRow &row = m_teams[size_t(i)];
        const QString name = scores.name(i + 1);
        for (const bool add : { true, false }) {
            QPushButton *button = add ? row.plusValue : row.minusValue;
            const QString sign = add ? u"+"_s : u"−"_s;
            button->setEnabled(value.has_value());
            if (!value) {
                button->setText(sign + u"分值"_s);
                button->setAccessibleName(sign + u"分值（请先选择风险题的分值）"_s);
                button->setAccessibleDescription({});
                continue;
            }
            button->setText(sign + QString::number(*value));
            button->setAccessibleName(u"%1%2（本题分值）"_s.arg(sign).arg(*value));
            button->setAccessibleDescription(u"给%1%2%3分"_s.arg(name, add ? u"加"_s : u"减"_s).arg(*value));
        }
    }
}

void HostWindow::changeScore(int slot, bool add)
{
    const Outcome outcome = m_commands.changeScore(slot, add ? Scores::pointsPerClick : -Scores::pointsPerClick);
    if (!outcome)
        MessageBox::show(this, u"错误"_s, outcome.error);
}

// The question's value in one step of the record.
void HostWindow::changeByValue(int slot, bool add)
{
    const Outcome outcome = m_console.changeByQuestionValue(m_commands, slot, add ? 1 : -1);
    if (!outcome)
        MessageBox::show(this, u"错误"_s, outcome.error);
}

// The scoreboard's Ctrl+Z and Ctrl+Y, also for a roster applied.
void HostWindow::undoOrRedo(bool undoing)
{
    const Outcome outcome = undoing ? m_commands.undoScore() : m_commands.redoScore();
    if (!outcome)
        MessageBox::show(this, u"错误"_s, outcome.error);
}

void HostWindow::takeHallPicture()
{
    const HallView view = m_hall ? m_hall() : HallView {};
    QWidget *hall = view.window;
    m_hallPicture->setAccessibleName(u"观众屏幕：%1"_s.arg(view.name));
    if (!hall || !isVisible() || !hall->isVisible() || hall->width() <= 0 || hall->height() <= 0)
        return;
    // Drawn straight at the picture's size: the hall's screen is not painted
    // at its full size a second time.
    QImage picture(m_hallPicture->size(), QImage::Format_RGB32);
    picture.fill(Qt::black);
    QPainter painter(&picture);
    const double scale = std::min(double(picture.width()) / hall->width(), double(picture.height()) / hall->height());
    painter.translate((picture.width() - hall->width() * scale) / 2, (picture.height() - hall->height() * scale) / 2);
    painter.scale(scale, scale);
    hall->render(&painter, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    painter.end();
    m_hallPicture->setPixmap(QPixmap::fromImage(picture));
}

void HostWindow::applyFontSizes()
{
    const int base = std::max(smallestBaseFont, std::min(height() / linesPerHeight, width() / charactersPerWidth));
    const QString family = font().family();
    for (QPushButton *button : m_buttons)
        button->setFont(pixelFont(family, base, true));
    // One weight for every text: each weight of the CJK face costs about 4 MB.
    for (QLabel *label : m_labels)
        label->setFont(pixelFont(family, base, true));
    m_type->setFont(pixelFont(family, base * 5 / 4, true));
    m_question->setFont(pixelFont(family, base * 5 / 4, true));
    m_answer->setFont(pixelFont(family, base * 5 / 4, true));
    m_answerState->setFont(pixelFont(family, base, true));
    m_countdown->setFont(pixelFont(family, base * 3, true));
    m_buzzerWinner->setFont(pixelFont(family, base * 3 / 2, true));
    if (m_phonePanel)
        m_phonePanel->setTextFont(pixelFont(family, std::max(smallestBaseFont, base * 7 / 8), true));
    for (const TeamRow &row : m_teams)
        row.score->setFont(pixelFont(family, base, true));
    m_base = base;
    layOutPanels();
}

int HostWindow::teamRowHeight() const
{
    return lineHeight(m_teams.front().name->font()) + m_base / 4;
}

// Commands along the foot; above them the question with the buzzers' strip
// and the hall's picture under it on the left, the teams with the counts and
// the last steps under them on the right.
void HostWindow::layOutPanels()
{
    if (m_base <= 0 || m_teams.empty())
        return;
    const int gap = std::max(6, m_base / 2);
    const QRect area = rect().adjusted(gap, gap, -gap, -gap);
    const int commandHeight = m_commandPanel->sizeHint().height();
    const int columnHeight = std::max(0, area.height() - commandHeight - gap);

    const int rowGap = std::max(3, m_base / 5);
    const QFontMetrics buttonMetrics(m_teams.front().plus->font());
    const int valueWidth = buttonMetrics.horizontalAdvance(widestValue) + m_base;
    const int tenWidth = m_base * 2; // "+" and "−"
    const int scoreWidth = QFontMetrics(m_teams.front().score->font()).horizontalAdvance(widestScore) + m_base / 2;
    const int nameWidth = QFontMetrics(m_teams.front().name->font()).horizontalAdvance(u'国') * nameCharacters;
    const int teamsWidth = std::clamp(nameWidth + scoreWidth + 2 * (tenWidth + valueWidth) + 5 * rowGap,
        area.width() * 2 / 5, std::max(area.width() * 2 / 5, area.width() / 2));

    m_questionPanel->setGeometry(area.left(), area.top(), area.width() - teamsWidth - gap, columnHeight);
    m_teamsPanel->setGeometry(area.right() + 1 - teamsWidth, area.top(), teamsWidth, columnHeight);
    m_commandPanel->setGeometry(area.left(), area.bottom() + 1 - commandHeight, area.width(), commandHeight);
    layOutQuestionPanel(m_questionPanel->size());

    // The rows from the top, the buttons at the right edge: +10, −10, +value, −value.
    const int rowHeight = teamRowHeight();
    for (int i = 0; i < int(m_teams.size()); ++i) {
        const TeamRow &row = m_teams[size_t(i)];
        const int top = i * (rowHeight + rowGap);
        int right = teamsWidth;
        for (QPushButton *button : { row.minusValue, row.plusValue, row.minus, row.plus }) {
            const int width = button == row.minus || button == row.plus ? tenWidth : valueWidth;
            right -= width;
            button->setGeometry(right, top, width, rowHeight);
            right -= rowGap;
        }
        right -= rowGap;
        row.score->setGeometry(right - scoreWidth, top, scoreWidth, rowHeight);
        row.name->setGeometry(0, top, std::max(0, right - scoreWidth - rowGap), rowHeight);
    }
    // Under the rows of the teams there are (a roster of another size lays them out again).
    const int teams = std::clamp(m_console.scores().teamCount(), 1, int(m_teams.size()));
    const int countsHeight = linesHeight(m_counts->font(), u"国\n国"_s) + 2;
    const int countsTop = teams * (rowHeight + rowGap) + gap;
    m_counts->setGeometry(0, countsTop, teamsWidth, countsHeight);
    const int stepsTop = countsTop + countsHeight + gap;
    const int phonesHeight = phonePanelHeight(std::max(0, columnHeight - stepsTop - gap));
    m_steps->setGeometry(
        0, stepsTop, teamsWidth, std::max(0, columnHeight - stepsTop - (phonesHeight ? phonesHeight + gap : 0)));
    if (m_phonePanel)
        m_phonePanel->setGeometry(0, columnHeight - phonesHeight, teamsWidth, phonesHeight);

    // The texts cut to their widths again.
    const Scores &scores = m_console.scores();
    for (int i = 0; i < int(m_teams.size()); ++i) {
        QLabel *name = m_teams[size_t(i)].name;
        name->setText(elided(QFontMetrics(name->font()), scores.name(i + 1), name->width()));
    }
    showContest();
}

void HostWindow::layOutQuestionPanel(QSize size)
{
    const int gap = std::max(6, m_base / 2);
    const int countdownWidth = QFontMetrics(m_countdown->font()).horizontalAdvance(widestCountdown) + gap;
    const int typeLine = lineHeight(m_type->font()) + 2;
    const int stepLine = lineHeight(m_nextStep->font()) + 2;
    const int nextWidth = QFontMetrics(m_nextStep->font()).horizontalAdvance(widestNextStep) + gap;
    const int textWidth = std::max(0, size.width() - countdownWidth - gap);
    m_countdown->setGeometry(size.width() - countdownWidth, 0, countdownWidth, typeLine + stepLine);
    m_type->setGeometry(0, 0, textWidth, typeLine);
    m_nextStep->setGeometry(0, typeLine, std::min(nextWidth, textWidth), stepLine);

    // At the foot the buzzers' strip and the hall's picture (4:3) beside it.
    const int pictureWidth = std::min(hallPictureWidth, size.width() / 3);
    const int pictureHeight = pictureWidth * 3 / 4;
    const int footTop = size.height() - pictureHeight;
    m_hallPicture->setGeometry(size.width() - pictureWidth, footTop, pictureWidth, pictureHeight);
    m_buzzerArea->setGeometry(0, footTop, std::max(0, size.width() - pictureWidth - gap), pictureHeight);

    // Between them the question has three fifths, the answer the rest, each
    // in whole lines: a line is never shown cut in half.
    const int top = typeLine + stepLine + gap / 2;
    const int texts = std::max(0, footTop - gap - top);
    const int line = std::max(1, lineHeight(m_question->font()));
    const int questionHeight = std::max(line, texts * 3 / 5 / line * line);
    const int answerHeight = std::max(0, (texts - questionHeight - gap / 2 - stepLine) / line * line);
    m_questionArea->setGeometry(0, top, size.width(), questionHeight);
    // Whether the hall sees the answer, just over it.
    const int answerTop = top + questionHeight + gap / 2;
    m_answerState->setGeometry(0, answerTop, size.width(), stepLine);
    m_answerArea->setGeometry(0, answerTop + stepLine, size.width(), answerHeight);
}

void HostWindow::keyPressEvent(QKeyEvent *event)
{
    const ClickerKey clicker = clickerKey(event->key(), event->modifiers());
    if (clicker != ClickerKey::None) {
        m_commands.pressClickerKey(clicker);
        return;
    }
    QWidget::keyPressEvent(event);
}

void HostWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    applyFontSizes();
}
