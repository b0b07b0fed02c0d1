#pragma once

#include "ClickerStep.h"
#include "ContestScreenState.h"
#include "ContestState.h"
#include "HotkeyTable.h"
#include "Outcome.h"

#include <QObject>

#include <functional>
#include <optional>

class DbConnection;

// The contest screen without its widgets: holds what the screen shows and the
// contest state, and runs every contest command against the main connection,
// which its owner opens and closes (and keeps alive longer than the screen).
// A command reads the bank through a cursor of its own, gone when it returns:
// between commands the screen holds nothing on the connection, so the owner
// may close it at any time; the commands after that say the database is not open.
class ContestScreen final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ContestScreen)
public:
    // Picks k in [0, n) uniformly; the default is seeded from the clock.
    using RandomPick = std::function<int(int n)>;

    ContestScreen(ContestState &state, DbConnection &connection, QObject *parent = nullptr);

    const ContestScreenState &screen() const { return m_screen; }
    const ContestState &state() const { return m_state; }
    ContestState &state() { return m_state; }

    // An empty pick restores the clock-seeded default.
    void setRandomPick(RandomPick pick);
    // Puts the screen into a given state without running a command or touching
    // the timer; for tests that start from a prepared screen.
    void setScreen(const ContestScreenState &screen);

    void selectQuestionType(const QString &type);
    void selectRiskType();
    void selectRiskValue(int value);
    void drawQuestion();
    void toggleAnswer();
    void startCountdown();
    void countdownTick();
    // Stops a running countdown where it stands (a buzzer was pressed);
    // startCountdown goes on from there.
    void holdCountdown();
    // A hotkey was pressed: the command of its row in the hotkey table.
    void dispatchHotkey(QKeyCombination keys);
    // A message asked for (messageRequested) was dismissed.
    void messageAnswered();
    void runCommand(ContestCommand command);
    // The contest screen and the host window take the same clicker keys.
    void pressClickerKey(ClickerKey key);

    // Once the window is up: what the start found wrong with the database, and
    // the combinations another program holds, named in one message.
    void reportStartProblems(const Outcome &database, const QStringList &refusedKeys = {});
    // What keeps the hotkeys from working system-wide on this desktop; empty when nothing does.
    void setHotkeyNotice(const QString &notice);

Q_SIGNALS:
    void screenChanged();
    // A message for the quiz master. The command goes on at once; whoever
    // shows it calls messageAnswered() once it is dismissed, and until then
    // the hotkeys run nothing.
    void messageRequested(const QString &title, const QString &text);
    // 0 stops the countdown timer; 1000 starts it, or starts the current second over.
    void countdownTimerSet(int intervalMs);
    void coverScreenRequested();
    // A question was drawn and is about to show; emitted before screenChanged.
    void questionDrawn();

private:
    // The count line for the undrawn questions of a type (and risk value), or
    // the empty line and the message when there are none.
    void countUndrawn(const QString &type, std::optional<int> value);
    void stopCountdown();
    int pick(int n);
    // Repaints first: the screen behind the box is current when it appears.
    void showMessage(const QString &text);

    ContestState &m_state;
    ContestScreenState m_screen;
    DbConnection &m_connection;
    RandomPick m_randomPick;
    int m_unansweredMessages = 0; // messages waiting for their OK
    bool m_awaitingRiskValue = false; // 风险题 chosen, no value yet
};
