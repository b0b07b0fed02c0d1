/*
 * Turns a command from the quiz master's phone into the contest's own action. contestCommand maps
 * the screen's commands, which go to the contest screen; arming and score changes go to the host
 * console. run wraps each in MainWindow::runFrom with the message owner, which is the host window
 * while one is set and still alive, else the main window. A score change then reloads the
 * scoreboard and emits scoresChanged so every view shows it.
 */
#include "RemoteCommands.h"

#include "HostConsole.h"
#include "MainWindow.h"
#include "MessageBox.h"

using namespace Qt::StringLiterals;

namespace {

std::optional<ContestCommand> contestCommand(const RemoteCommand &command)
{
    using Kind = RemoteCommand::Kind;
    switch (command.kind) {
    case Kind::TypeCompulsory:
        return ContestCommand::TypeCompulsory;
    case Kind::TypeBuzzer:
        return ContestCommand::TypeBuzzer;
    case Kind::TypeRisk:
        return ContestCommand::TypeRisk;
    case Kind::RiskValue:
        // Only 10, 20 and 30 map to a command; any other value gives nothing, and run then matches
        // no branch, so the command does nothing.
        if (command.value == 10)
            return ContestCommand::RiskValue10;
        if (command.value == 20)
            return ContestCommand::RiskValue20;
        if (command.value == 30)
            return ContestCommand::RiskValue30;
        return std::nullopt;
    case Kind::Draw:
        return ContestCommand::Draw;
    case Kind::StartCountdown:
        return ContestCommand::StartCountdown;
    case Kind::ToggleAnswer:
        return ContestCommand::ToggleAnswer;
    case Kind::CoverScreen:
        return ContestCommand::CoverScreen;
    // Handled in run through the console, not by the contest screen.
    case Kind::ArmBuzzers:
    case Kind::AddQuestionValue:
    case Kind::DeductQuestionValue:
        return std::nullopt;
    }
    // Reached only for a value outside the enumerators.
    return std::nullopt;
}

} // namespace

RemoteCommands::RemoteCommands(MainWindow &contest, HostConsole &console)
    : m_contest(contest)
    , m_console(console)
{
}

void RemoteCommands::setMessageOwner(QWidget *window)
{
    m_messageOwner = window;
}

void RemoteCommands::run(const RemoteCommand &command)
{
    // QPointer turns null once the host window is gone, so messages fall back to the main window.
    QWidget *owner = m_messageOwner ? m_messageOwner.data() : &m_contest;
    m_contest.runFrom(owner, [this, &command] {
        if (const std::optional<ContestCommand> contest = contestCommand(command))
            m_contest.contestScreen().runCommand(*contest);
        else if (command.kind == RemoteCommand::Kind::ArmBuzzers)
            m_console.armBuzzers();
        else if (command.kind == RemoteCommand::Kind::AddQuestionValue)
            changeScore(command.team, true);
        else if (command.kind == RemoteCommand::Kind::DeductQuestionValue)
            changeScore(command.team, false);
    });
}

// The phone names a team by its place in the roster from 0; the scoreboard counts from 1.
void RemoteCommands::changeScore(int team, bool add)
{
    const int slot = team + 1;
    const Outcome outcome = add ? m_console.addQuestionValue(slot) : m_console.deductQuestionValue(slot);
    // The scoreboard and the host window show the new score.
    m_contest.reloadScoreboard();
    // Both the reload and the signal happen even when the console refused the change; the message
    // follows them.
    Q_EMIT m_contest.scoresChanged();
    if (!outcome)
        MessageBox::show(m_messageOwner ? m_messageOwner.data() : &m_contest, u"错误"_s, outcome.error);
}
