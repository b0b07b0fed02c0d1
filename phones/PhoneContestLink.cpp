#include "PhoneContestLink.h"

#include "BuzzerBoard.h"
#include "ContestCommands.h"
#include "HostConsole.h"
#include "PhoneServer.h"
#include "PhoneTeamView.h"
#include "Scores.h"
#include "SteadyClock.h"

#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>

using namespace Qt::StringLiterals;

PhoneContestLink::PhoneContestLink(PhoneServer &server, ContestCommands &commands, const HostConsole &console,
    BuzzerBoard &board, Now steadyNow, QObject *parent)
    : QObject(parent)
    , m_server(server)
    , m_commands(commands)
    , m_console(console)
    , m_board(board)
    , m_steadyNow(steadyNow ? std::move(steadyNow) : Now(steadyMilliseconds))
{
    m_lockoutEnd.setSingleShot(true);
    connect(&m_lockoutEnd, &QTimer::timeout, this, &PhoneContestLink::push);

    connect(&m_console, &HostConsole::contestChanged, this, &PhoneContestLink::schedulePush);
    connect(&m_console, &HostConsole::scoresChanged, this, &PhoneContestLink::schedulePush);
    connect(&m_board, &BuzzerBoard::viewChanged, this, &PhoneContestLink::schedulePush);
    connect(&m_board, &BuzzerBoard::roundOpened, this, &PhoneContestLink::schedulePush);
    connect(&m_board, &BuzzerBoard::teamsChanged, this, [this] { m_server.setTeams(m_board.teamNames()); });
    connect(&m_board, &BuzzerBoard::teamsChanged, this, &PhoneContestLink::schedulePush);
    connect(&m_server, &PhoneServer::teamPressed, this, &PhoneContestLink::press);
    connect(&m_server, &PhoneServer::connectionsChanged, this,
        [this] { m_board.setVerdictWait(m_server.largestOneWayDelay()); });
    // Queued: a command may open a modal box or the cover screen, and the
    // socket that carried it must not wait inside that.
    connect(&m_server, &PhoneServer::remoteCommand, this, &PhoneContestLink::run, Qt::QueuedConnection);
    m_server.setTeams(m_board.teamNames());
    push();
}

// A phone's program time in the board's time base: both clocks are read now.
void PhoneContestLink::press(int team, qint64 programTime)
{
    BuzzerPress press;
    press.team = team;
    press.time = programTime + (m_board.now() - m_steadyNow());
    const bool wasDecided = m_board.arbiter().isDecided();
    m_board.press(press);
    // A press that changes nothing on the hall's screen (a repeat, a press
    // while the verdict waits) still changes the team's own page.
    if (wasDecided == m_board.arbiter().isDecided())
        schedulePush();
}

// One push for all the signals of one command, as a posted call: it runs with
// the events already waiting, where a zero timer would wait until they are all
// done, the contest screen's repaint after a draw among them, and the phones
// would hear of the draw a full-screen paint later.
void PhoneContestLink::schedulePush()
{
    if (m_pushDue)
        return;
    m_pushDue = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (m_pushDue)
                push();
        },
        Qt::QueuedConnection);
}

void PhoneContestLink::push()
{
    m_pushDue = false;
    pushTeams();
    pushRemote();
}

void PhoneContestLink::pushTeams()
{
    const BuzzerArbiter &arbiter = m_board.arbiter();
    const qint64 now = m_board.now();
    for (int team = 0; team < m_board.teamNames().size(); ++team) {
        const PhoneTeamView view = PhoneTeamView::of(arbiter, m_board.isVerdictShown(), team, now);
        m_server.setTeamState(team, { { u"phase"_s, view.phase }, { u"words"_s, view.words } });
    }
    // A lock-out of some milliseconds ends by the clock alone: push again then.
    m_lockoutEnd.stop();
    if (const auto ms = arbiter.lockout().milliseconds; ms && arbiter.phase() == BuzzerArbiter::Phase::Armed) {
        qint64 next = -1;
        for (const BuzzerArbiter::Entry &start : arbiter.falseStarts()) {
            const qint64 end = start.time + *ms;
            if (end > now && (next < 0 || end < next))
                next = end;
        }
        if (next > 0)
            m_lockoutEnd.start(int(std::min<qint64>(next - now + 1, 60000)));
    }
}

void PhoneContestLink::pushRemote()
{
    QJsonObject state;
    state.insert(u"type"_s, m_console.typeText());
    state.insert(u"question"_s, m_console.questionText());
    state.insert(u"answer"_s, m_console.answerText());
    state.insert(u"answerShown"_s, m_console.hallSeesAnswer());
    state.insert(u"countdown"_s, m_console.countdownText());
    state.insert(u"running"_s, m_console.countdownRunning());
    state.insert(u"next"_s, m_console.nextStepText());
    const std::optional<int> value = m_console.questionValue();
    state.insert(u"value"_s, value ? QJsonValue(*value) : QJsonValue());

    QJsonArray counts;
    for (const HostConsole::UndrawnCount &count : m_console.undrawnCounts())
        counts.append(QJsonObject { { u"kind"_s, count.kind }, { u"n"_s, count.n } });
    state.insert(u"counts"_s, counts);

    QJsonArray teams;
    const Scores &scores = m_console.scores();
    for (int slot = 1; slot <= std::min(scores.teamCount(), Scores::shownTeams); ++slot)
        teams.append(QJsonObject { { u"name"_s, scores.name(slot) }, { u"score"_s, scores.score(slot) } });
    state.insert(u"teams"_s, teams);

    const BuzzerView verdict = m_console.buzzerView();
    state.insert(u"verdict"_s,
        QJsonObject { { u"winner"_s, verdict.winner }, { u"order"_s, verdict.order },
            { u"falseStarts"_s, verdict.falseStarts }, { u"status"_s, verdict.status } });
    m_server.setRemoteState(state);
}

void PhoneContestLink::run(const RemoteCommand &command)
{
    using K = RemoteCommand::Kind;
    Outcome outcome;
    switch (command.kind) {
    case K::TypeCompulsory:
        m_commands.run(ContestCommand::TypeCompulsory);
        break;
    case K::TypeBuzzer:
        m_commands.run(ContestCommand::TypeBuzzer);
        break;
    case K::TypeRisk:
        m_commands.run(ContestCommand::TypeRisk);
        break;
    case K::RiskValue:
        if (command.value == 10)
            m_commands.run(ContestCommand::RiskValue10);
        else if (command.value == 20)
            m_commands.run(ContestCommand::RiskValue20);
        else if (command.value == 30)
            m_commands.run(ContestCommand::RiskValue30);
        break;
    case K::Draw:
        m_commands.run(ContestCommand::Draw);
        break;
    case K::StartCountdown:
        m_commands.run(ContestCommand::StartCountdown);
        break;
    case K::ToggleAnswer:
        m_commands.run(ContestCommand::ToggleAnswer);
        break;
    case K::CoverScreen:
        m_commands.run(ContestCommand::CoverScreen);
        break;
    case K::ArmBuzzers:
        m_commands.armBuzzers();
        break;
    case K::AddQuestionValue:
        outcome = m_console.changeByQuestionValue(m_commands, command.team + 1, 1); // the scores count slots from 1
        break;
    case K::DeductQuestionValue:
        outcome = m_console.changeByQuestionValue(m_commands, command.team + 1, -1);
        break;
    }
    if (!outcome)
        Q_EMIT commandFailed(outcome.error);
}
