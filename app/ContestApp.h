#pragma once

#include "ContestCommands.h"
#include "ContestScreen.h"
#include "ContestState.h"
#include "DbConnection.h"
#include "Outcome.h"
#include "Scores.h"

#include <QDialog>
#include <QObject>
#include <QPointer>

#include <QList>

#include <functional>
#include <memory>

class BuzzerBoard;
class BuzzerPanel;
class ContestSounds;
class CuePlayer;
class HostWindow;
class MainWindow;
class ScoreWindow;

// The running contest put together: it owns the contest's state, the main
// connection on "data.mdb" and the scores, makes the contest screen, the
// buzzers, the sounds and the host window, and opens the other windows (the
// scoreboard and the cover over the hall's screen, the bank editor, the
// settings, the buzzers' keys). Every view follows the contest screen's state
// and the scores through their signals; no window calls into another.
//
// The host window (and any other remote) gives its commands through
// ContestCommands; a message a command raises opens over the window it came from.
class ContestApp final : public QObject, public ContestCommands
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ContestApp)
public:
    // Opens "data.mdb" in the working directory and makes the contest screen
    // (not shown yet). What the start found wrong is said once the event loop runs.
    ContestApp();
    ~ContestApp() override;

    MainWindow &mainWindow() { return *m_window; }
    // The main connection 数据库连接1: open from the start until the contest screen closes.
    DbConnection &connection() { return m_connection; }
    ContestScreen &contestScreen() { return m_screen; }
    Scores &scores() { return m_scores; }
    BuzzerBoard &buzzerBoard();

    // The host's own screen, where font.ini's "host_screen" asks for one;
    // null when it does not. Owned here.
    HostWindow *openHostWindow();
    HostWindow *hostWindow() const { return m_host.get(); }

    // What the hall sees now: the contest screen, or the cover or the scoreboard over it.
    QWidget *hallWindow() const;
    // 题库, 设置 and 抢答器 open on this window's screen (the host's); none: on the contest screen.
    void setDialogOwner(QWidget *owner) { m_dialogOwner = owner; }
    // A screen another part brings (the phones' "扫码加入") over the hall, as the cover is.
    void showOverHall(QDialog &window) { runOverContestScreen(window); }
    // Runs a contest command started in another window: a message it raises
    // opens over that window, where the click was made.
    void runFrom(QWidget *window, const std::function<void()> &command);
    // A message of another part (the phones) over the contest screen, in
    // turn with the contest screen's own: one box at a time.
    void showMessage(const QString &title, const QString &text);

    void run(ContestCommand command) override;
    void pressClickerKey(ClickerKey key) override;
    void armBuzzers() override;
    Outcome changeScore(int slot, int points) override;
    Outcome undoScore() override;
    Outcome redoScore() override;
    void openScoreboard() override;
    void openBank() override;
    void openSettings() override;
    void openBuzzerKeys() override;

Q_SIGNALS:
    // The cover or the scoreboard opened or closed over the contest screen.
    void hallWindowChanged();

private:
    class CommandsFrom;

    struct Message
    {
        QPointer<QWidget> owner; // the window the command came from; none: the contest screen
        QString title;
        QString text;
        bool fromScreen = true; // the contest screen waits for its answer
    };

    void createBuzzersAndSounds();
    void connectWindows();
    void reportStartProblems();
    // The contest screen's messages, one box at a time, each over the window
    // its command came from; none of them stops the command that asked.
    void queueMessage(const QString &title, const QString &text);
    void showNextMessage();
    // Opened modal to the contest screen alone: the host window stays usable.
    void runOverContestScreen(QDialog &window);
    void openCoverScreen();
    // The dialogs' owner: the host window when there is one.
    QWidget *dialogOwner() const;

    ContestState m_state;
    // Before everything that runs on it, so it closes after all of them are gone.
    DbConnection m_connection;
    ContestScreen m_screen;
    Scores m_scores;
    Outcome m_databaseCheck; // what the start found wrong with data.mdb, told once the window is up
    std::unique_ptr<CuePlayer> m_cuePlayer;
    std::unique_ptr<MainWindow> m_window;
    ContestSounds *m_sounds = nullptr; // the contest screen's
    BuzzerPanel *m_buzzers = nullptr; // the contest screen's
    std::unique_ptr<CommandsFrom> m_hostCommands;
    std::unique_ptr<HostWindow> m_host;
    QPointer<QWidget> m_dialogOwner;
    QPointer<QWidget> m_messageOwner; // while a command started elsewhere runs
    QList<Message> m_messages; // waiting for the box before them
    bool m_messageOpen = false;
    QPointer<QDialog> m_overHall; // the cover or the scoreboard while open
    QPointer<ScoreWindow> m_scoreWindow;
    bool m_coverOpen = false;
};
