#include "PhonesInContest.h"

#include "ContestApp.h"
#include "HostConsole.h"
#include "HostWindow.h"
#include "PhoneContestLink.h"
#include "PhoneServer.h"
#include "PhoneSettings.h"

#include <QTimer>

using namespace Qt::StringLiterals;

PhonesInContest::PhonesInContest(ContestApp &contest)
    : m_contest(contest)
    , m_server(std::make_unique<PhoneServer>())
{
    // First among the server's listeners: the roster is set before any
    // window reads the links of a server just turned on.
    connect(m_server.get(), &PhoneServer::listeningChanged, this, &PhonesInContest::linkContest);
    const PhoneSettings settings = PhoneSettings::read();
    if (settings.on)
        reportStart(m_server->start(settings.port));
}

PhonesInContest::~PhonesInContest()
{
    // The server's stop on its way out is no news to this object, half gone by then.
    m_server->disconnect(this);
}

void PhonesInContest::linkContest()
{
    if (m_link || !m_server->isListening())
        return;
    HostWindow *host = m_contest.hostWindow();
    HostConsole *console = host ? &host->console() : nullptr;
    if (!console) {
        // It follows the scores by itself, as the host window's does.
        m_ownConsole = std::make_unique<HostConsole>(
            m_contest.contestScreen(), m_contest.scores(), m_contest.connection(), &m_contest.buzzerBoard());
        console = m_ownConsole.get();
    }
    // The remote's commands are the contest's own: the record, the undo and
    // every view of the scores see each step as they see the host's.
    m_link = std::make_unique<PhoneContestLink>(*m_server, m_contest, *console, m_contest.buzzerBoard());
    connect(m_link.get(), &PhoneContestLink::commandFailed, this,
        [this](const QString &why) { m_contest.showMessage(u"错误"_s, why); });
}

// Told once the contest screen is up, as the other start-up problems are:
// a port taken, or links that will change with the next run.
void PhonesInContest::reportStart(bool started)
{
    const QString problem = started ? m_server->tokenProblem() : m_server->error();
    if (problem.isEmpty())
        return;
    QTimer::singleShot(0, this, [this, problem] { m_contest.showMessage(u"错误"_s, problem); });
}
