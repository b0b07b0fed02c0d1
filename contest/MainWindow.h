#pragma once

#include "ContestScreen.h"
#include "DesignBackground.h"
#include "DesignLayout.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>

class BuzzerBoard;
class BuzzerPanel;
class ContestSounds;
class CuePlayer;
class GlobalHotkeys;
class ImageButton;
class PictureBox;
class QLabel;
class ScoreWindow;
class ScreenPlacement;
class TransparentLabel;
struct ScoreboardState;

// The contest screen: a borderless 1024 x 768 window (or the whole screen,
// the design scaled to fill it) that shows the ContestScreen's state and
// forwards clicks, hotkeys and countdown ticks to it.
class MainWindow final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MainWindow)
public:
    MainWindow(ContestState &contest, ScoreboardState &scoreboard, QWidget *parent = nullptr);
    ~MainWindow() override;

    ContestScreen &contestScreen() { return m_screen; }
    // The "彩排" mark in the top right corner: this run works on a copy.
    void showRehearsalMark();
    ScoreboardState &scoreboardState() { return m_scoreboard; }

    // What the hall sees now: this window, or the cover or the scoreboard over it.
    QWidget *hallWindow() const;
    // 题库 and 设置 open on this window's screen (the host's); none: on the contest screen.
    void setDialogOwner(QWidget *owner);
    // The scoreboard, when it is open, shows the scores stored now.
    void reloadScoreboard();
    // Runs a contest command started in another window (the host's): a
    // message it raises opens over that window, where the click was made.
    void runFrom(QWidget *window, const std::function<void()> &command);
    // The buzzers' round beside this screen.
    BuzzerBoard &buzzerBoard();

    void openScoreboard();
    void openBank();
    void openSettings();
    void openCoverScreen();
    // "抢答器": learns the teams' buzzer keys; they work as soon as it closes.
    void openBuzzerKeys();

    // For the screens other parts bring (the phones' "扫码加入"): the
    // system-wide keys, and a window over the hall as the cover is.
    GlobalHotkeys *hotkeys() const { return m_hotkeys; }
    void showOverHall(QDialog &window) { runOverContestScreen(window); }

    // Font size used when "font.ini" gives none (missing key, or not a number).
    static constexpr int defaultTextPointSize = 28;

Q_SIGNALS:
    // The cover or the scoreboard opened or closed over the contest screen.
    void hallWindowChanged();
    // A score was changed on the scoreboard, or the settings window may have
    // stored a new roster.
    void scoresChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void createControls();
    void applyFontSizes();
    void registerHotkeys();
    void hideAnswerAndBadges();
    void connectCommands();
    void reportStartProblems();
    void showScreenState();
    void showMessage(const QString &title, const QString &text);
    void setCountdownTimer(int intervalMs);
    // Opened modal to this window alone: the host window stays usable.
    void runOverContestScreen(QDialog &window);
    void createBuzzersAndSounds();
    void prepareQuestionFonts();
    void createTimeLook();
    void showTimeLook(const ContestScreenState &s);

    ScoreboardState &m_scoreboard;
    ContestScreen m_screen;
    GlobalHotkeys *m_hotkeys = nullptr;
    QList<QKeyCombination> m_refusedHotkeys; // held by another program, named once the window is up
    DesignLayout m_design; // every control's geometry and font, in design pixels
    DesignBackground m_background;
    ScreenPlacement *m_placement = nullptr;
    Outcome m_databaseCheck; // what the start found wrong with data.mdb, told once the window is up
    QTimer *m_clock = nullptr; // 时钟1
    bool m_coverOpen = false;
    bool m_questionFontsPrepared = false;
    QPointer<QWidget> m_dialogOwner;
    QPointer<QWidget> m_messageOwner; // while a command started elsewhere runs
    QPointer<QDialog> m_overHall; // the cover or the scoreboard while open
    QPointer<ScoreWindow> m_scoreWindow; // while open
    std::unique_ptr<CuePlayer> m_cuePlayer;
    ContestSounds *m_sounds = nullptr;
    BuzzerPanel *m_buzzers = nullptr;

    PictureBox *m_banner = nullptr; // 图片框7
    TransparentLabel *m_typeLine = nullptr; // 透明标签7
    PictureBox *m_questionCard = nullptr; // 问题背景
    TransparentLabel *m_questionText = nullptr; // 透明标签2
    PictureBox *m_answerCard = nullptr; // 答案背景
    TransparentLabel *m_answerText = nullptr; // 透明标签5
    std::array<ImageButton *, 3> m_badges {}; // 分值按钮1..3
    PictureBox *m_countdownPlate = nullptr; // 图片框4
    TransparentLabel *m_countdown = nullptr; // 透明标签3
    QLabel *m_lastSecondsPlate = nullptr; // red under the digits in the last seconds
    QLabel *m_timeUp = nullptr; // "时间到" under the plate
    std::array<ImageButton *, 3> m_typeButtons {}; // 超级按钮1, 3, 2: 必答题, 抢答题, 风险题
    ImageButton *m_countdownButton = nullptr; // 超级按钮4
    ImageButton *m_scoresButton = nullptr; // 超级按钮5
    ImageButton *m_bankButton = nullptr; // 超级按钮6
    ImageButton *m_settingsButton = nullptr; // 超级按钮7
    ImageButton *m_drawButton = nullptr; // 超级按钮8
    ImageButton *m_answerButton = nullptr; // 超级按钮9
    TransparentLabel *m_countLine = nullptr; // 透明标签6
    QLabel *m_hotkeyTarget = nullptr; // 标签20
    QLabel *m_hotkeyNotice = nullptr; // 热键状态: why the hotkeys work only while the program has the focus
};
