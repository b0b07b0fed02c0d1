#include "PhoneWiring.h"

#include "HostWindow.h"
#include "JoinScreenKey.h"
#include "MainWindow.h"
#include "MessageBox.h"

#include <QTimer>

using namespace Qt::StringLiterals;

PhoneWiring::PhoneWiring(MainWindow &contest)
    : m_contest(contest)
    , m_console(contest.contestScreen(), contest.scoreboardState(), &contest.buzzerBoard())
    , m_link(m_server, m_console, contest.buzzerBoard())
    , m_phones(m_server)
    , m_commands(contest, m_console)
    , m_joinKey(std::make_unique<JoinScreenKey>(contest, m_phones))
{
    PhoneControl::setProgram(&m_phones);
    m_link.setRunsCommands(false);
    QObject::connect(&m_server, &PhoneServer::remoteCommand, &m_contest,
        [this](const RemoteCommand &command) { m_commands.run(command); });
    // Scores changed elsewhere (the scoreboard, the host window) and another roster reach the pages.
    QObject::connect(&contest, &MainWindow::scoresChanged, &m_console, [this] { m_console.loadScores(); });
    QObject::connect(&contest.buzzerBoard(), &BuzzerBoard::viewChanged, &m_server,
        [this] { m_server.setTeams(m_contest.buzzerBoard().teamNames()); });
    m_console.loadScores();
    startIfKept();
}

PhoneWiring::~PhoneWiring()
{
    PhoneControl::setProgram(nullptr);
}

void PhoneWiring::setHostWindow(HostWindow *host)
{
    m_host = host;
    m_commands.setMessageOwner(host);
}

// A contest set up once starts with its phones ready; a port another
// program holds is told once the windows are up.
void PhoneWiring::startIfKept()
{
    if (!PhoneControl::storedOn())
        return;
    const Outcome started = m_phones.turn(true, PhoneControl::storedPort());
    if (started)
        return;
    QTimer::singleShot(0, &m_contest, [this, why = started.error] {
        MessageBox::show(m_host ? m_host.data() : &m_contest, u"错误"_s, u"手机抢答未能开启：%1"_s.arg(why));
    });
}
