#pragma once

#include "ContestScreen.h"
#include "DesignBackground.h"
#include "DesignLayout.h"

#include <QTimer>
#include <QWidget>

#include <array>

class GlobalHotkeys;
class ImageButton;
class PictureBox;
class QLabel;
class ScreenPlacement;
class TransparentLabel;

// The contest screen: a borderless 1024 x 768 window (or the whole screen,
// the design scaled to fill it) that shows the ContestScreen's state and
// forwards clicks, hotkeys and countdown ticks to it. The buttons for the
// other windows (录分, 题库, 设置) ask for them; the program opens them.
class MainWindow final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MainWindow)
public:
    explicit MainWindow(ContestScreen &screen, QWidget *parent = nullptr);
    ~MainWindow() override;

    ContestScreen &contestScreen() { return m_screen; }
    // The "彩排" mark in the top right corner: this run works on a copy.
    void showRehearsalMark();
    // Every control's place in design pixels: what lies over the screen (the
    // buzzers' round) is placed in the same design.
    DesignLayout &design() { return m_design; }
    // The system-wide key combinations: this screen's, and those the other parts take.
    GlobalHotkeys *hotkeys() const { return m_hotkeys; }

    // Font size used when "font.ini" gives none (missing key, or not a number).
    static constexpr int defaultTextPointSize = 28;

Q_SIGNALS:
    void scoreboardRequested(); // 录分
    void bankRequested(); // 题库
    void settingsRequested(); // 设置, or a double click on the title picture
    // Esc or the session ended the window: the program ends with it.
    void closing();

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
    void showScreenState();
    void setCountdownTimer(int intervalMs);
    void prepareQuestionFonts();
    void createTimeLook();
    void showTimeLook(const ContestScreenState &s);

    ContestScreen &m_screen;
    GlobalHotkeys *m_hotkeys = nullptr;
    DesignLayout m_design; // every control's geometry and font, in design pixels
    DesignBackground m_background;
    ScreenPlacement *m_placement = nullptr;
    QTimer *m_clock = nullptr; // 时钟1
    bool m_questionFontsPrepared = false;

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
