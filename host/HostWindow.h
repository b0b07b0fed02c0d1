#pragma once

#include "HostConsole.h"

#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class BuzzerBoard;
class ContestCommands;
class ContestScreen;
class DbConnection;
class HostPlacement;
class PhoneControl;
class PhonePanel;
class QLabel;
class Scores;
class QGridLayout;
class QPushButton;
class QScrollArea;

// The host's own screen ("主持人屏幕"): the contest as the quiz master needs
// it, on the laptop while the hall sees the contest screen. The question with
// its answer always, the countdown, the questions left of every kind, the
// scores with "+" and "−", the last steps of the contest record, the
// buzzers' round, a small picture of the hall's screen, every contest
// command as a button with its hotkey, and, when the program has the
// phones' server, the phones under the last steps. It is a second view of the
// contest screen's state: every command goes to the contest's commands.
//
// Every part has a place that depends on the window's size (and the number
// of teams) alone: a long question or answer scrolls, the buzzers' lines
// scroll in a strip of their own and the last steps are cut to whole lines,
// so a team's buttons never move under the quiz master's hand.
class HostWindow final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HostWindow)
public:
    // What the hall sees now, and its name for assistive technology ("比赛屏幕").
    struct HallView
    {
        QWidget *window = nullptr;
        QString name;
    };

    // The running contest as the host window shows and commands it.
    struct Contest
    {
        ContestCommands &commands;
        ContestScreen &screen;
        Scores &scores;
        DbConnection &connection; // the main one, which the scores use too
        BuzzerBoard *buzzers = nullptr; // none: the round stays empty
        std::function<HallView()> hall;
    };

    // Opens the host window where font.ini's "host_screen" says; none when the
    // setting is missing or names the contest screen's own screen.
    static std::unique_ptr<HostWindow> openFor(const Contest &contest);

    HostWindow(const Contest &contest, const QString &hostSetting, const QString &contestSetting);
    ~HostWindow() override;

    HostConsole &console() { return m_console; }
    HostPlacement *placement() const { return m_placement; }

    // The red "彩排" mark in the top right corner, as on the contest screen,
    // and in the title: this run works on a copy.
    void showRehearsalMark();

    // How often the picture of the hall's screen is taken.
    static constexpr int hallPictureIntervalMs = 400;
    // Draws what the hall sees now into the small picture.
    void takeHallPicture();

    // The phones' place under the last steps, and 扫码加入 among the
    // commands: once the program has the phones' server.
    void showPhones(PhoneControl &phones);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    struct TeamRow
    {
        QLabel *name = nullptr;
        QLabel *score = nullptr;
        QPushButton *plus = nullptr;
        QPushButton *minus = nullptr;
        QPushButton *plusValue = nullptr; // the question's value
        QPushButton *minusValue = nullptr;
    };

    QScrollArea *addScrollingText(QLabel *text, QWidget *parent);
    QWidget *createQuestionPanel();
    QWidget *createTeamsPanel();
    void createSideViews();
    QWidget *createBuzzerPanel(QWidget *parent);
    QWidget *createCommandPanel();
    // The height the phones' place takes of what is left under the teams.
    int phonePanelHeight(int room) const;
    QPushButton *addCommandButton(QGridLayout *grid, int row, int column, const QString &words, const QString &keys);
    QLabel *addLabel(const QString &objectName, QWidget *parent);
    void showContest();
    void showScores();
    void showSteps();
    void showBuzzers();
    void showValueButtons();
    void showHotkeyNotice();
    // Places the four parts and everything in them for the window's size.
    void layOutPanels();
    void layOutQuestionPanel(QSize size);
    void layOutTeamsPanel(QSize size);
    int teamRowHeight() const;
    void changeScore(int slot, bool add);
    void changeByValue(int slot, bool add);
    void undoOrRedo(bool undoing);
    void applyFontSizes();

    ContestCommands &m_commands;
    std::function<HallView()> m_hall;
    HostConsole m_console;
    HostPlacement *m_placement = nullptr;
    QTimer m_hallTimer;

    int m_base = 0; // the base font's pixel size
    int m_shownTeams = -1; // the teams the rows were laid out for
    QWidget *m_questionPanel = nullptr;
    QWidget *m_teamsPanel = nullptr;
    QWidget *m_commandPanel = nullptr;
    QScrollArea *m_questionArea = nullptr;
    QScrollArea *m_answerArea = nullptr;
    QScrollArea *m_buzzerArea = nullptr;
    QLabel *m_type = nullptr;
    QLabel *m_countdown = nullptr;
    QLabel *m_nextStep = nullptr;
    QLabel *m_question = nullptr;
    QLabel *m_answer = nullptr;
    QLabel *m_answerState = nullptr;
    QLabel *m_counts = nullptr;
    QLabel *m_steps = nullptr;
    QLabel *m_hallPicture = nullptr;
    QLabel *m_buzzerWinner = nullptr;
    QLabel *m_buzzerOrder = nullptr;
    QLabel *m_buzzerFalseStarts = nullptr;
    QLabel *m_buzzerStatus = nullptr;
    QLabel *m_hotkeyNotice = nullptr; // 热键状态
    PhonePanel *m_phonePanel = nullptr;
    QGridLayout *m_commandGrid = nullptr;
    std::vector<TeamRow> m_teams;
    std::vector<QPushButton *> m_buttons;
    std::vector<QLabel *> m_labels; // every text of the window, in one font
};
