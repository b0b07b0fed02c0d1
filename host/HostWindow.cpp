#include "HostWindow.h"

#include "BackingStorePrefault.h"
#include "BuzzerPanel.h"
#include "CoverWindow.h"
#include "HostPlacement.h"
#include "HotkeyTable.h"
#include "MainWindow.h"
#include "MessageBox.h"
#include "PixelFont.h"
#include "PlateLabel.h"
#include "RehearsalMark.h"
#include "ScreenSettings.h"
#include "Settings.h"
#include "TextColour.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The words of each contest command's button; the hotkey comes from the hotkey table.
struct CommandWords
{
    ContestCommand command;
    const char16_t *words;
};

constexpr CommandWords commandWords[] = {
    { ContestCommand::TypeCompulsory, u"必答题" },
    { ContestCommand::TypeBuzzer, u"抢答题" },
    { ContestCommand::TypeRisk, u"风险题" },
    { ContestCommand::RiskValue10, u"10分" },
    { ContestCommand::RiskValue20, u"20分" },
    { ContestCommand::RiskValue30, u"30分" },
    { ContestCommand::Draw, u"随机出题" },
    { ContestCommand::StartCountdown, u"计时" },
    { ContestCommand::ToggleAnswer, u"显隐答案" },
    { ContestCommand::CoverScreen, u"全屏封面" },
};

QString hotkeyOf(ContestCommand command)
{
    for (const HotkeyRow &row : hotkeyTable) {
        if (row.command == command)
            return QString::fromUtf16(row.keys);
    }
    return {};
}

const QString noQuestion = u"（尚未出题）"_s;
// Readable at arm's length: the window's height in text lines of the base font.
constexpr int linesPerHeight = 36;
// The widest row of buttons ("随机出题 Ctrl+C" and five more) fits this many base characters.
constexpr int charactersPerWidth = 56;
constexpr int commandsPerRow = 6;
constexpr int smallestBaseFont = 16;
constexpr QSize hallPictureSize(240, 180);

} // namespace

std::unique_ptr<HostWindow> HostWindow::openFor(MainWindow &contest)
{
    const QString hostSetting = readSetting(u"host_screen"_s);
    const QString contestSetting = readScreenSettings().screen;
    if (HostPlacement::choiceFor(hostSetting, contestSetting).kind == HostScreenChoice::Kind::None)
        return nullptr;
    auto host = std::make_unique<HostWindow>(contest, hostSetting, contestSetting);
    host->m_placement->place();
    return host;
}

HostWindow::HostWindow(MainWindow &contest, const QString &hostSetting, const QString &contestSetting)
    : QWidget(nullptr, Qt::Window)
    , m_main(contest)
    , m_console(contest.contestScreen(), contest.scoreboardState(), &contest.buzzerBoard())
{
    setObjectName(u"HostWindow"_s);
    setWindowTitle(u"主持人屏幕"_s);
    // The contest screen alone decides when the program ends.
    setAttribute(Qt::WA_QuitOnClose, false);
    // The clicker's keys come to the window, never to a focused button.
    setFocusPolicy(Qt::StrongFocus);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(createQuestionPanel(), 3);
    auto *middle = new QHBoxLayout;
    middle->addWidget(createTeamsPanel(), 1);
    middle->addWidget(createSidePanel(), 1);
    layout->addLayout(middle, 3);
    layout->addWidget(createCommandPanel());

    m_placement = new HostPlacement(this, hostSetting, contestSetting);
    m_main.setDialogOwner(this);

    connect(&m_console, &HostConsole::contestChanged, this, &HostWindow::showContest);
    connect(&m_console, &HostConsole::scoresChanged, this, &HostWindow::showScores);
    connect(&m_console, &HostConsole::buzzersChanged, this, &HostWindow::showBuzzers);
    connect(&m_main, &MainWindow::scoresChanged, this, [this] { m_console.loadScores(); });
    connect(&m_main, &MainWindow::hallWindowChanged, this, &HostWindow::takeHallPicture);
    m_hallTimer.setInterval(hallPictureIntervalMs);
    connect(&m_hallTimer, &QTimer::timeout, this, &HostWindow::takeHallPicture);
    m_hallTimer.start();

    m_console.loadScores();
    showContest();
    showBuzzers();
    applyFontSizes();
}

HostWindow::~HostWindow()
{
    m_main.setDialogOwner(nullptr);
}

void HostWindow::showRehearsalMark()
{
    setWindowTitle(u"主持人屏幕（彩排）"_s);
    new RehearsalMark(this);
    applyFontSizes();
}

QLabel *HostWindow::addLabel(const QString &objectName, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(objectName);
    return label;
}

QWidget *HostWindow::createQuestionPanel()
{
    auto *panel = new QWidget(this);
    auto *grid = new QGridLayout(panel);
    m_type = addLabel(u"题型"_s, panel);
    m_nextStep = addLabel(u"下一步"_s, panel);
    m_countdown = addLabel(u"倒计时"_s, panel);
    m_countdown->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setTextColour(m_countdown, QColor(0xc0, 0x10, 0x10));
    m_question = addLabel(u"题目"_s, panel);
    m_question->setWordWrap(true);
    m_question->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_answer = addLabel(u"答案"_s, panel);
    m_answer->setWordWrap(true);
    m_answer->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setTextColour(m_answer, QColor(0x8a, 0x20, 0x00));
    m_answerState = addLabel(u"答案状态"_s, panel);
    // A long question wraps inside its share of the window: nothing below it moves.
    for (QLabel *text : { m_question, m_answer })
        text->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    grid->addWidget(m_type, 0, 0);
    grid->addWidget(m_nextStep, 0, 1);
    grid->addWidget(m_countdown, 0, 2, 2, 1);
    grid->addWidget(m_question, 1, 0, 1, 2);
    grid->addWidget(m_answer, 2, 0, 1, 2);
    grid->addWidget(m_answerState, 2, 2);
    grid->setRowStretch(1, 3);
    grid->setRowStretch(2, 2);
    grid->setColumnStretch(0, 2);
    grid->setColumnStretch(1, 2);
    return panel;
}

QWidget *HostWindow::createTeamsPanel()
{
    auto *panel = new QWidget(this);
    auto *grid = new QGridLayout(panel);
    const int slotCount = int(m_console.scores().scores.size());
    for (int i = 0; i < slotCount; ++i) {
        const int slot = i + 1;
        TeamRow row;
        row.name = addLabel(u"选手%1"_s.arg(slot), panel);
        row.score = addLabel(u"分数%1"_s.arg(slot), panel);
        row.score->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        row.plus = new QPushButton(u"+"_s, panel);
        row.plus->setObjectName(u"加分%1"_s.arg(slot));
        row.minus = new QPushButton(u"−"_s, panel);
        row.minus->setObjectName(u"减分%1"_s.arg(slot));
        for (QPushButton *button : { row.plus, row.minus }) {
            button->setFocusPolicy(Qt::NoFocus);
            button->setAutoDefault(false);
            m_buttons.push_back(button);
        }
        connect(row.plus, &QPushButton::clicked, this, [this, slot] { changeScore(slot, true); });
        connect(row.minus, &QPushButton::clicked, this, [this, slot] { changeScore(slot, false); });
        grid->addWidget(row.name, i, 0);
        grid->addWidget(row.score, i, 1);
        grid->addWidget(row.plus, i, 2);
        grid->addWidget(row.minus, i, 3);
        m_teams.push_back(row);
    }
    grid->setColumnStretch(0, 3);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(slotCount, 1);
    return panel;
}

QWidget *HostWindow::createSidePanel()
{
    auto *panel = new QWidget(this);
    auto *column = new QVBoxLayout(panel);
    column->addWidget(createBuzzerPanel(panel));
    m_counts = addLabel(u"剩余题数"_s, panel);
    m_counts->setWordWrap(true);
    m_steps = addLabel(u"最近操作"_s, panel);
    m_steps->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The list takes the room there is; a longer one is cut at the foot, never moves the rest.
    m_steps->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    m_hallPicture = addLabel(u"观众屏幕"_s, panel);
    m_hallPicture->setFixedSize(hallPictureSize);
    m_hallPicture->setFrameShape(QFrame::Box);
    column->addWidget(m_counts);
    auto *below = new QHBoxLayout;
    below->addWidget(m_steps, 1);
    below->addWidget(m_hallPicture, 0, Qt::AlignRight | Qt::AlignTop);
    column->addLayout(below, 1);
    return panel;
}

// The round as the contest screen shows it, under the same names; each line
// only while it has something to say.
QWidget *HostWindow::createBuzzerPanel(QWidget *parent)
{
    auto *panel = new QWidget(parent);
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
    return panel;
}

QWidget *HostWindow::createCommandPanel()
{
    auto *panel = new QWidget(this);
    auto *grid = new QGridLayout(panel);
    // The types and values on the first row, the question's own commands on
    // the second, the other windows on the third.
    int index = 0;
    for (const CommandWords &entry : commandWords) {
        const ContestCommand command = entry.command;
        const int row = index < commandsPerRow ? 0 : 1;
        const int column = index < commandsPerRow ? index : index - commandsPerRow;
        QPushButton *button = addCommandButton(grid, row, column, QString::fromUtf16(entry.words), hotkeyOf(command));
        connect(button, &QPushButton::clicked, this,
            [this, command] { runCommand([this, command] { m_console.contest().runCommand(command); }); });
        ++index;
    }
    // The buzzers' own key, after the question's commands.
    connect(
        addCommandButton(grid, 1, index - commandsPerRow, u"开始抢答"_s, QString::fromUtf16(BuzzerPanel::hostKeyText)),
        &QPushButton::clicked, &m_console, &HostConsole::armBuzzers);
    connect(addCommandButton(grid, 2, 0, u"录分"_s, {}), &QPushButton::clicked, &m_main, &MainWindow::openScoreboard);
    connect(addCommandButton(grid, 2, 1, u"题库"_s, {}), &QPushButton::clicked, &m_main, &MainWindow::openBank);
    connect(addCommandButton(grid, 2, 2, u"设置"_s, {}), &QPushButton::clicked, &m_main, &MainWindow::openSettings);
    connect(addCommandButton(grid, 2, 3, u"抢答器"_s, {}), &QPushButton::clicked, &m_main, &MainWindow::openBuzzerKeys);
    for (int column = 0; column < commandsPerRow; ++column)
        grid->setColumnStretch(column, 1);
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
    m_question->setText(question.isEmpty() ? noQuestion : u"题目：%1"_s.arg(question));
    m_answer->setText(question.isEmpty() ? QString() : u"答案：%1"_s.arg(m_console.answerText()));
    m_answerState->setText(m_console.hallSeesAnswer() ? u"观众屏幕：答案已显示"_s : u"观众屏幕：答案未显示"_s);
    QStringList counts;
    for (const HostConsole::UndrawnCount &count : m_console.undrawnCounts())
        counts << u"%1 %2"_s.arg(count.kind, count.n < 0 ? u"？"_s : QString::number(count.n));
    m_counts->setText(u"未抽题：%1"_s.arg(counts.join(u"　"_s)));
    showSteps();
}

void HostWindow::showSteps()
{
    m_steps->setText(u"最近操作：\n%1"_s.arg(m_console.recentSteps().join(u'\n')));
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

void HostWindow::runCommand(const std::function<void()> &command)
{
    m_main.runFrom(this, command);
}

void HostWindow::showScores()
{
    const ScoreboardState &scores = m_console.scores();
    for (int i = 0; i < int(m_teams.size()); ++i) {
        TeamRow &row = m_teams[size_t(i)];
        const bool shown = i < scores.teamCount;
        const QString name = scores.contestantNames[size_t(i)];
        row.name->setText(name);
        row.score->setText(QString::number(scores.scores[size_t(i)]));
        row.plus->setAccessibleDescription(u"给%1加10分"_s.arg(name));
        row.minus->setAccessibleDescription(u"给%1减10分"_s.arg(name));
        for (QWidget *widget : { static_cast<QWidget *>(row.name), static_cast<QWidget *>(row.score),
                 static_cast<QWidget *>(row.plus), static_cast<QWidget *>(row.minus) })
            widget->setVisible(shown);
    }
    showSteps();
}

void HostWindow::changeScore(int slot, bool add)
{
    const Outcome outcome = add ? m_console.addPoints(slot) : m_console.deductPoints(slot);
    m_main.reloadScoreboard();
    if (!outcome)
        MessageBox::show(this, u"错误"_s, outcome.error);
}

void HostWindow::takeHallPicture()
{
    QWidget *hall = m_main.hallWindow();
    const QString what = hall == &m_main    ? u"比赛屏幕"_s
        : qobject_cast<CoverWindow *>(hall) ? u"全屏封面"_s
                                            : u"计分板"_s;
    m_hallPicture->setAccessibleName(u"观众屏幕：%1"_s.arg(what));
    if (!isVisible() || !hall->isVisible() || hall->width() <= 0 || hall->height() <= 0)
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
    for (QLabel *label : findChildren<QLabel *>())
        label->setFont(pixelFont(family, base, true));
    m_type->setFont(pixelFont(family, base * 5 / 4, true));
    m_question->setFont(pixelFont(family, base * 3 / 2, true));
    m_answer->setFont(pixelFont(family, base * 3 / 2, true));
    m_answerState->setFont(pixelFont(family, base, true));
    m_countdown->setFont(pixelFont(family, base * 3, true));
    m_buzzerWinner->setFont(pixelFont(family, base * 3 / 2, true));
    for (const TeamRow &row : m_teams)
        row.score->setFont(pixelFont(family, base, true));
}

void HostWindow::keyPressEvent(QKeyEvent *event)
{
    const ClickerKey clicker = clickerKey(event->key(), event->modifiers());
    if (clicker != ClickerKey::None) {
        runCommand([this, clicker] { m_console.contest().pressClickerKey(clicker); });
        return;
    }
    QWidget::keyPressEvent(event);
}

void HostWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    applyFontSizes();
}

void HostWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    prefaultBackingStore(*this);
}
