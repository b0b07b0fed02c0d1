/*
 * Builds the contest screen's controls at fixed places in a 1024 x 768 design, keeps them in step
 * with a ContestScreen, and passes every input back to it. Button clicks, global hotkeys and
 * clicker keys all become ContestScreen calls. ContestScreen answers with screenChanged, and
 * showScreenState then redraws every control from the whole state. The countdown makes a loop:
 * ContestScreen sets the interval through countdownTimerSet, and each timeout of m_clock calls
 * countdownTick. The constructor's order matters: controls must exist before they are connected,
 * given fonts, placed or shown.
 */
#include "MainWindow.h"

#include "ContestHotkeys.h"
#include "FontWarmUp.h"
#include "GlobalHotkeys.h"
#include "ImageButton.h"
#include "PictureBox.h"
#include "Pictures.h"
#include "PixelFont.h"
#include "PlateLabel.h"
#include "QuestionKinds.h"
#include "ScreenPlacement.h"
#include "ScreenSettings.h"
#include "Settings.h"
#include "TextColour.h"
#include "TextNumber.h"
#include "TransparentLabel.h"
#include "WindowPlacement.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>

#include <cstdio>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Font sizes in "font.ini" are points; the screen is laid out in pixels at 96 dpi.
int pointsToPixels(int points)
{
    // Worked example: 28 points is 28 * 96 / 72 = 37.33 pixels, and int() truncates that to 37.
    return int(points * 96.0 / 72.0);
}

// Larger than this no text fits the card anyway; it also keeps a mistyped size
// from turning into an absurd font.
constexpr int largestTextPointSize = 300;
// The countdown label's own place is 80 design pixels high, the same as this size.
constexpr int countdownPixelSize = 80;
// The digits' red; in the last seconds the plate takes it, under white digits.
const QColor countdownRed(0xd0, 0x10, 0x10);
// Under the plate, above 必答题: the plate's own place stays as it is.
const QRect timeUpPlace { 9, 294, 224, 38 };
// The title strip ends at y = 125, so the notice starts 3 pixels below it.
const QRect hotkeyNoticePlace { 253, 128, 490, 26 };

// One button of the screen: its object name, its place in design pixels, the artwork it is drawn
// with, and the words it carries.
struct CommandButton
{
    const char16_t *name;
    QRect place;
    const char16_t *artwork;
    const char16_t *words;
};

// The object names are not numbered in screen order: 超级按钮3 is the middle (buzzer) button and 超级按钮2
// the lowest (risk) one.
constexpr CommandButton compulsoryButton { u"超级按钮1", { 30, 337, 180, 68 }, u"button-compulsory", u"必答题" };
constexpr CommandButton buzzerButton { u"超级按钮3", { 30, 431, 180, 68 }, u"button-buzzer", u"抢答题" };
constexpr CommandButton riskButton { u"超级按钮2", { 30, 523, 180, 68 }, u"button-risk", u"风险题" };
constexpr CommandButton countdownButton { u"超级按钮4", { 23, 630, 90, 40 }, u"button-countdown", u"计时" };
constexpr CommandButton scoresButton { u"超级按钮5", { 127, 630, 90, 40 }, u"button-scores", u"录分" };
constexpr CommandButton bankButton { u"超级按钮6", { 23, 684, 90, 40 }, u"button-bank", u"题库" };
constexpr CommandButton settingsButton { u"超级按钮7", { 127, 684, 90, 40 }, u"button-settings", u"设置" };
constexpr CommandButton drawButton { u"超级按钮8", { 402, 675, 210, 60 }, u"button-draw", u"随机出题" };
constexpr CommandButton answerButton { u"超级按钮9", { 658, 675, 210, 60 }, u"button-answer", u"显隐答案" };

constexpr Qt::Alignment textAlignment = Qt::AlignLeft | Qt::AlignTop;

// Artwork is set only when one is named; the banner gets its picture later, from banner.jpg.
PictureBox *addPictureBox(
    DesignLayout &design, QWidget *parent, const QString &name, const QRect &place, const QString &artwork = {})
{
    auto *box = new PictureBox(parent);
    box->setObjectName(name);
    design.place(box, place);
    if (!artwork.isEmpty())
        box->setArtwork(artwork);
    return box;
}

ImageButton *addCommandButton(DesignLayout &design, QWidget *parent, const CommandButton &entry)
{
    auto *button = new ImageButton(QString::fromUtf16(entry.artwork), QString::fromUtf16(entry.words), parent);
    button->setObjectName(QString::fromUtf16(entry.name));
    design.place(button, entry.place);
    return button;
}

// Wrapping is turned on only for the question and answer texts; every other label keeps one line.
TransparentLabel *addTextLabel(DesignLayout &design, QWidget *parent, const QString &name, const QRect &place,
    Qt::Alignment alignment, bool wrap = false)
{
    auto *label = new TransparentLabel(parent);
    label->setObjectName(name);
    design.place(label, place);
    label->setAlignment(alignment);
    label->setWordWrap(wrap);
    return label;
}

// Any value that is not above zero gives defaultTextPointSize (28), and anything larger is capped,
// so "500" becomes 300.
int textSizeFromSetting(const QString &key)
{
    const int points = textToInteger(readSetting(key));
    return points > 0 ? std::min(points, largestTextPointSize) : MainWindow::defaultTextPointSize;
}

QFont countdownFont()
{
    return pixelFont(u"Arial Black"_s, countdownPixelSize, true);
}

// The countdown keeps its size until a long number ("-100") would overflow the plate.
QFont fittingCountdownFont(const QString &text, int width)
{
    QFont font = countdownFont();
    for (int size = countdownPixelSize; size > 8; size -= 4) {
        font.setPixelSize(size);
        if (QFontMetrics(font).horizontalAdvance(text) <= width)
            break;
    }
    return font;
}

} // namespace

MainWindow::MainWindow(ContestScreen &screen, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
    , m_screen(screen)
    , m_background(u"main-background"_s)
{
    setObjectName(u"MainWindow"_s);
    setWindowTitle(QString());
    setFixedSize(presentationWidth, presentationHeight);
    // The background paints every pixel: nothing needs clearing first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_clock = new QTimer(this);
    m_clock->setObjectName(u"时钟1"_s);
    // A precise timer keeps each countdown second close to its interval.
    m_clock->setTimerType(Qt::PreciseTimer);

    createControls();
    connectCommands();

    // The creation sequence, in its order. The themed look is the platform
    // style that QApplication already applies.
    applyFontSizes();
    m_banner->setPictureData(loadPicture(u"banner.jpg"_s));
    registerHotkeys();
    const ScreenSettings where = readScreenSettings();
    // The saved screen and fill choice decide where the window goes and whether the design is
    // scaled to fill that screen.
    m_placement = new ScreenPlacement(this, m_design, where.fill, where.screen);
    m_placement->place();
    hideAnswerAndBadges();
    // Shows the ContestScreen's current state once, since no screenChanged has arrived yet.
    showScreenState();
}

MainWindow::~MainWindow() = default;

void MainWindow::showRehearsalMark()
{
    auto *mark = new QLabel(u"彩排"_s, this);
    mark->setObjectName(u"彩排标记"_s);
    mark->setAlignment(Qt::AlignCenter);
    mark->setAutoFillBackground(true);
    QPalette palette = mark->palette();
    palette.setColor(QPalette::Window, QColor(0xc8, 0x10, 0x1e));
    palette.setColor(QPalette::WindowText, Qt::white);
    mark->setPalette(palette);
    m_design.setFont(mark, pixelFont(u"黑体"_s, 26, true));
    // 1024 - 84 = 940, and with a width of 78 the mark ends at 1018, which leaves 6 pixels from
    // the right edge, the same as its gap from the top.
    m_design.place(mark, { 1024 - 84, 6, 78, 38 });
    mark->show();
}

void MainWindow::createControls()
{
    // Created bottom-up, so the later ones lie on top where controls overlap.
    m_banner = addPictureBox(m_design, this, u"图片框7"_s, { 0, 0, 1024, 125 });
    m_questionCard = addPictureBox(m_design, this, u"问题背景"_s, { 253, 183, 752, 472 }, u"question-card"_s);
    // This label is a child of the card, so its place is relative to the card; on the window it
    // starts at 300, 232.
    m_questionText = addTextLabel(m_design, m_questionCard, u"透明标签2"_s, { 47, 49, 679, 384 }, textAlignment, true);

    const std::array<int, 3> badgeLefts { 312, 529, 747 };
    for (int i = 0; i < 3; ++i) {
        // Badge i has value 10, 20 or 30, and it draws the artwork "badge-10", "badge-20" or
        // "badge-30".
        const int value = (i + 1) * 10;
        m_badges[i] = new ImageButton(u"badge-%1"_s.arg(value), QString::number(value), this);
        m_badges[i]->setObjectName(u"分值按钮%1"_s.arg(i + 1));
        m_design.place(m_badges[i], { badgeLefts[i], 321, 204, 191 });
    }

    // Created after the badges, so the answer card covers them where they overlap. The answer text
    // is a child of the window, at 302, 234, which lies 48, 49 inside the card, almost the
    // question text's offset within its card.
    m_answerCard = addPictureBox(m_design, this, u"答案背景"_s, { 254, 185, 752, 472 }, u"answer-card"_s);
    m_answerText = addTextLabel(m_design, this, u"透明标签5"_s, { 302, 234, 679, 384 }, textAlignment, true);
    m_typeLine = addTextLabel(m_design, this, u"透明标签7"_s, { 280, 157, 552, 32 }, Qt::AlignLeft | Qt::AlignVCenter);
    m_design.setFont(m_typeLine, pixelFont(font().family(), 20));

    m_countdownPlate = addPictureBox(m_design, this, u"图片框4"_s, { 9, 165, 224, 127 }, u"countdown-plate"_s);
    // The digits are a child of the plate: 15, 18 inside it, and 192 wide, which is the width
    // showScreenState fits the text to.
    m_countdown = addTextLabel(m_design, m_countdownPlate, u"透明标签3"_s, { 15, 18, 192, 80 }, Qt::AlignCenter);
    m_design.setFont(m_countdown, countdownFont());
    setTextColour(m_countdown, countdownRed);
    createTimeLook();

    m_countLine = addTextLabel(m_design, this, u"透明标签6"_s, { 16, 736, 208, 16 }, Qt::AlignCenter);
    // Small enough that a three-digit count fits the 208-pixel line.
    m_design.setFont(m_countLine, pixelFont(font().family(), 12));

    // The order is compulsory, buzzer, risk. showTimeLook and connectCommands index this array in
    // that order.
    m_typeButtons = { addCommandButton(m_design, this, compulsoryButton),
        addCommandButton(m_design, this, buzzerButton), addCommandButton(m_design, this, riskButton) };
    m_countdownButton = addCommandButton(m_design, this, countdownButton);
    m_scoresButton = addCommandButton(m_design, this, scoresButton);
    m_bankButton = addCommandButton(m_design, this, bankButton);
    m_settingsButton = addCommandButton(m_design, this, settingsButton);
    m_drawButton = addCommandButton(m_design, this, drawButton);
    m_answerButton = addCommandButton(m_design, this, answerButton);

    m_hotkeyTarget = new QLabel(this);
    m_hotkeyTarget->setObjectName(u"标签20"_s);
    // It is 16 wide at x = -24, so it ends at -8, wholly outside the design.
    m_design.place(m_hotkeyTarget, { -24, 328, 16, 16 });

    // Under the title strip, left of where a buzzer round's winner shows.
    m_hotkeyNotice = new PlateLabel(QColor(255, 255, 255, 220), QColor(0xb0, 0, 0), 0, this);
    m_hotkeyNotice->setObjectName(u"热键状态"_s);
    m_hotkeyNotice->setAlignment(Qt::AlignCenter);
    m_hotkeyNotice->setWordWrap(true);
    m_design.setFont(m_hotkeyNotice, pixelFont(font().family(), 12, true));
    m_design.place(m_hotkeyNotice, hotkeyNoticePlace);
    // It stays hidden until showScreenState gets a non-empty notice.
    m_hotkeyNotice->hide();
}

// The last five seconds turn the plate red under white digits; at 0 it stays
// red and "时间到" shows under it, until the next draw or choice.
void MainWindow::createTimeLook()
{
    m_lastSecondsPlate = new PlateLabel(countdownRed, Qt::white, 10, m_countdownPlate);
    m_lastSecondsPlate->setObjectName(u"倒计时警示"_s);
    m_design.place(m_lastSecondsPlate, { 8, 8, 208, 111 });
    // It lies under the digits so they stay readable on the red.
    m_lastSecondsPlate->stackUnder(m_countdown);
    m_lastSecondsPlate->hide();

    m_timeUp = new PlateLabel(countdownRed, Qt::white, 8, this);
    m_timeUp->setObjectName(u"时间到"_s);
    m_timeUp->setText(u"时间到"_s);
    m_timeUp->setAlignment(Qt::AlignCenter);
    m_design.setFont(m_timeUp, pixelFont(font().family(), 28, true));
    m_design.place(m_timeUp, timeUpPlace);
    m_timeUp->hide();
}

void MainWindow::showTimeLook(const ContestScreenState &s)
{
    // Example: with lastSeconds set the plate shows and the digits turn white; once both flags are
    // false the plate hides and the digits go back to red.
    const bool alarm = s.lastSeconds || s.timeUp;
    m_lastSecondsPlate->setVisible(alarm);
    setTextColour(m_countdown, alarm ? QColor(Qt::white) : countdownRed);
    m_timeUp->setVisible(s.timeUp);
    const std::array<QString, 3> types { QuestionKinds::compulsory, QuestionKinds::buzzer, QuestionKinds::risk };
    for (std::size_t i = 0; i < types.size(); ++i)
        m_typeButtons[i]->setCurrent(s.chosenType == types[i]);
}

void MainWindow::applyFontSizes()
{
    // The keys "q" and "a" size the question and the answer separately; with no usable value both
    // get 28 points, which is 37 pixels.
    m_design.setFont(m_questionText, pixelFont(u"宋体"_s, pointsToPixels(textSizeFromSetting(u"q"_s)), true));
    m_design.setFont(m_answerText, pixelFont(u"宋体"_s, pointsToPixels(textSizeFromSetting(u"a"_s)), true));
}

void MainWindow::registerHotkeys()
{
    // The window is both the target of the focused shortcuts and the owner, so the hotkeys are
    // deleted with it.
    m_hotkeys = new GlobalHotkeys(this, this);
    // Another program's hold on one is named once the program is up.
    m_hotkeys->registerHotkeys(contestHotkeys());
    connect(m_hotkeys, &GlobalHotkeys::pressed, &m_screen, &ContestScreen::dispatchHotkey);
    connect(m_hotkeys, &GlobalHotkeys::noticeChanged, this, [this](const QString &notice) {
        // Also for whoever started the program from a terminal (run-contest.sh).
        if (!notice.isEmpty())
            std::fputs(qPrintable(u"quizhost："_s + notice + u'\n'), stderr);
        m_screen.setHotkeyNotice(notice);
    });
}

void MainWindow::hideAnswerAndBadges()
{
    for (ImageButton *badge : m_badges)
        badge->hide();
    m_answerCard->hide();
    m_answerText->hide();
}

void MainWindow::connectCommands()
{
    auto onClick = [this](ImageButton *button, const std::function<void()> &action) {
        connect(button, &ImageButton::clicked, this, action);
    };
    // Each button gets its own closure holding its ContestCommand by value, so every button runs
    // only its own command.
    auto command = [this](ContestCommand c) { return [this, c] { m_screen.runCommand(c); }; };

    onClick(m_typeButtons[0], command(ContestCommand::TypeCompulsory));
    onClick(m_typeButtons[1], command(ContestCommand::TypeBuzzer));
    onClick(m_typeButtons[2], command(ContestCommand::TypeRisk));
    onClick(m_countdownButton, command(ContestCommand::StartCountdown));
    onClick(m_scoresButton, [this] { Q_EMIT scoreboardRequested(); });
    onClick(m_bankButton, [this] { Q_EMIT bankRequested(); });
    onClick(m_settingsButton, [this] { Q_EMIT settingsRequested(); });
    onClick(m_drawButton, command(ContestCommand::Draw));
    onClick(m_answerButton, command(ContestCommand::ToggleAnswer));
    onClick(m_badges[0], command(ContestCommand::RiskValue10));
    onClick(m_badges[1], command(ContestCommand::RiskValue20));
    onClick(m_badges[2], command(ContestCommand::RiskValue30));
    // A double click on the banner opens settings, just as the 设置 button does.
    connect(m_banner, &PictureBox::doubleClicked, this, &MainWindow::settingsRequested);

    connect(&m_screen, &ContestScreen::screenChanged, this, &MainWindow::showScreenState);
    connect(&m_screen, &ContestScreen::countdownTimerSet, this, &MainWindow::setCountdownTimer);
    // The interval comes only from ContestScreen, through setCountdownTimer.
    connect(m_clock, &QTimer::timeout, &m_screen, &ContestScreen::countdownTick);
}

void MainWindow::showScreenState()
{
    // Every control is set from the full state on each change, so no control keeps anything of its
    // own between changes.
    const ContestScreenState &s = m_screen.screen();
    m_typeLine->setText(s.typeLine);
    m_countLine->setText(s.countLine);
    m_questionText->setText(s.questionText);
    m_questionText->setVisible(s.questionVisible);
    // The hidden answer is not on the hall's screen at all, not even for
    // assistive technology reading the window.
    m_answerText->setText(s.answerTextVisible ? s.answerText : QString());
    m_answerText->setVisible(s.answerTextVisible);
    m_answerCard->setVisible(s.answerCardVisible);
    for (std::size_t i = 0; i < m_badges.size(); ++i)
        m_badges[i]->setVisible(s.badgeVisible[i]);
    // The font is fitted before the text is set, so a long number never shows at a size that
    // overflows the plate.
    m_design.setFont(m_countdown, fittingCountdownFont(s.countdownText, m_design.designGeometry(m_countdown).width()));
    m_countdown->setText(s.countdownText);
    showTimeLook(s);
    m_hotkeyNotice->setText(s.hotkeyNotice);
    m_hotkeyNotice->setAccessibleName(s.hotkeyNotice);
    m_hotkeyNotice->setVisible(!s.hotkeyNotice.isEmpty());
    // Once a type is chosen a draw is near: its fonts are made ready now,
    // after this frame, so the first question appears as fast as the next.
    if (!s.typeLine.isEmpty() && !m_questionFontsPrepared) {
        // The flag limits this to once per window; the zero-delay timer runs it after the current
        // frame is painted.
        m_questionFontsPrepared = true;
        QTimer::singleShot(0, this, &MainWindow::prepareQuestionFonts);
    }
}

// Not at start: the question's face is the largest the program loads, and the
// start shows no question.
void MainWindow::prepareQuestionFonts()
{
    loadFaces({ m_questionText->font(), m_answerText->font() }, u'题');
}

void MainWindow::setCountdownTimer(int intervalMs)
{
    // Zero or a negative interval stops the countdown clock.
    if (intervalMs > 0)
        m_clock->start(intervalMs); // starts the current second over when already running
    else
        m_clock->stop();
}

void MainWindow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The background is drawn at the design's current fit to the window's size, which covers every
    // pixel the opaque-paint attribute promises.
    m_background.paint(painter, m_design.fit(), size());
}

void MainWindow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    // Keys that clickerKey maps go to ContestScreen; all others go on to QWidget.
    const ClickerKey clicker = clickerKey(event->key(), event->modifiers());
    if (clicker != ClickerKey::None) {
        m_screen.pressClickerKey(clicker);
        return;
    }
    QWidget::keyPressEvent(event);
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // The clock is stopped first so no countdownTick arrives while the program ends.
    m_clock->stop();
    Q_EMIT closing();
    event->accept();
}
