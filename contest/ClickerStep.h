#pragma once

#include "ContestScreenState.h"
#include "HotkeyTable.h"

#include <QtCore/qnamespace.h>

#include <optional>

// A presentation clicker's keys, taken by the contest screen and the host
// window while they have the focus (never grabbed system-wide).
enum class ClickerKey {
    None,
    Next, // PageDown, Right, Space
    HideAnswer, // PageUp, Left
    Blank, // "b", "." (the clicker's blank-screen key)
};

// Where the current question stands, as the contest screen shows it.
enum class QuestionPhase {
    NoQuestion, // nothing drawn on the card
    Shown, // drawn, its countdown not yet run
    Timed, // the countdown runs, has run out, or there is none
    AnswerShown,
};

ClickerKey clickerKey(int key, Qt::KeyboardModifiers modifiers);
QuestionPhase questionPhase(const ContestScreenState &screen);

// The contest command a clicker key stands for on this screen, if any:
// Next draws, starts the countdown, shows the answer, draws the next one.
std::optional<ContestCommand> clickerCommand(const ContestScreenState &screen, ClickerKey key);
