#pragma once

#include "ClickerStep.h"
#include "HotkeyTable.h"
#include "Outcome.h"

// Every command the quiz master can give the running contest, whichever
// window or device it comes from: the host window's buttons and keys call
// these, and so can a remote without widgets. What each one shows is the
// contest's business, not the caller's.
class ContestCommands
{
public:
    // The contest screen's own commands: a type, a risk value, a draw, the
    // countdown, the answer, the cover.
    virtual void run(ContestCommand command) = 0;
    // A clicker's key: the next step of the question, the answer hidden, the cover.
    virtual void pressClickerKey(ClickerKey key) = 0;
    // Opens a drawn 抢答题 to the buzzers without the countdown.
    virtual void armBuzzers() = 0;

    // Adds points (negative: takes them) to team slot 1..; stored with its
    // record row, or the result says why not.
    virtual Outcome changeScore(int slot, int points) = 0;
    // Takes back the latest score change (a roster applied included), or
    // applies the latest one taken back again.
    virtual Outcome undoScore() = 0;
    virtual Outcome redoScore() = 0;

    // The other windows: the scoreboard over the hall's screen, the bank
    // editor, the settings, the buzzers' keys.
    virtual void openScoreboard() = 0;
    virtual void openBank() = 0;
    virtual void openSettings() = 0;
    virtual void openBuzzerKeys() = 0;

protected:
    ContestCommands() = default;
    ~ContestCommands() = default;
    Q_DISABLE_COPY_MOVE(ContestCommands)
};
