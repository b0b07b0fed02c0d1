#include "ClickerStep.h"

using namespace Qt::StringLiterals;

ClickerKey clickerKey(int key, Qt::KeyboardModifiers modifiers)
{
    // Shift is how a clicker may send "B"; any other modifier makes it a
    // combination that is not the clicker's.
    if (modifiers & ~(Qt::ShiftModifier | Qt::KeypadModifier))
        return ClickerKey::None;
    switch (key) {
    case Qt::Key_PageDown:
    case Qt::Key_Right:
    case Qt::Key_Space:
        return ClickerKey::Next;
    case Qt::Key_PageUp:
    case Qt::Key_Left:
        return ClickerKey::HideAnswer;
    case Qt::Key_B:
    case Qt::Key_Period:
        return ClickerKey::Blank;
    default:
        return ClickerKey::None;
    }
}

QuestionPhase questionPhase(const ContestScreenState &screen)
{
    if (screen.answerCardVisible)
        return QuestionPhase::AnswerShown;
    if (!screen.questionVisible || screen.questionText.isEmpty())
        return QuestionPhase::NoQuestion;
    // A countdown standing on "0" has run out, or the question has no time
    // limit: starting it would do nothing, so the next step is the answer.
    if (screen.countdownInterval > 0 || screen.countdownText == u"0"_s)
        return QuestionPhase::Timed;
    return QuestionPhase::Shown;
}

std::optional<ContestCommand> clickerCommand(const ContestScreenState &screen, ClickerKey key)
{
    switch (key) {
    case ClickerKey::None:
        return std::nullopt;
    case ClickerKey::Blank:
        return ContestCommand::CoverScreen;
    case ClickerKey::HideAnswer:
        return screen.answerCardVisible ? std::optional(ContestCommand::ToggleAnswer) : std::nullopt;
    case ClickerKey::Next:
        break;
    }
    switch (questionPhase(screen)) {
    case QuestionPhase::NoQuestion:
    case QuestionPhase::AnswerShown:
        return ContestCommand::Draw;
    case QuestionPhase::Shown:
        return ContestCommand::StartCountdown;
    case QuestionPhase::Timed:
        return ContestCommand::ToggleAnswer;
    }
    return std::nullopt;
}
