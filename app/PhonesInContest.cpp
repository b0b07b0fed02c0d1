#include "PhonesInContest.h"

#include "ContestApp.h"
#include "HostConsole.h"
#include "HostWindow.h"
#include "MainWindow.h"
#include "MessageBox.h"
#include "PhoneContestLink.h"
#include "PhoneServer.h"
#include "PhoneSettings.h"

#include <QTimer>

using namespace Qt::StringLiterals;

PhonesInContest::PhonesInContest(ContestApp &contest)
    : m_contest(contest)
    , m_server(std::make_unique<PhoneServer>())
{
    HostWindow *host = contest.hostWindow();
    HostConsole *console = host ? &host->console() : nullptr;
    if (!console) {
        // It follows the scores by itself, as the host window's does.
        m_ownConsole = std::make_unique<HostConsole>(
            contest.contestScreen(), contest.scores(), contest.connection(), &contest.buzzerBoard());
        console = m_ownConsole.get();
    }
    // The remote's commands are the contest's own: the record, the undo and
    // every view of the scores see each step as they see the host's.
    m_link = std::make_unique<PhoneContestLink>(*m_server, contest, *console, contest.buzzerBoard());
    connect(m_link.get(), &PhoneContestLink::commandFailed, this,
        [this](const QString &why) { MessageBox::open(&m_contest.mainWindow(), u"错误"_s, why, {}); });

    const PhoneSettings settings = PhoneSettings::read();
    if (settings.on && !m_server->start(settings.port)) {
        // Told once the contest screen is up, as the other start-up problems are.
        QTimer::singleShot(
            0, this, [this] { MessageBox::open(&m_contest.mainWindow(), u"错误"_s, m_server->error(), {}); });
    }
}

PhonesInContest::~PhonesInContest() = default;
