#include "PhonesInContest.h"

#include "HostConsole.h"
#include "HostWindow.h"
#include "MainWindow.h"
#include "MessageBox.h"
#include "PhoneContestLink.h"
#include "PhoneServer.h"
#include "PhoneSettings.h"

#include <QTimer>

using namespace Qt::StringLiterals;

PhonesInContest::PhonesInContest(MainWindow &window, HostWindow *host)
    : m_window(window)
    , m_server(std::make_unique<PhoneServer>())
{
    HostConsole *console = host ? &host->console() : nullptr;
    if (!console) {
        m_ownConsole
            = std::make_unique<HostConsole>(window.contestScreen(), window.scoreboardState(), &window.buzzerBoard());
        m_ownConsole->loadScores();
        console = m_ownConsole.get();
        connect(&window, &MainWindow::scoresChanged, m_ownConsole.get(), [this] { m_ownConsole->loadScores(); });
    }
    m_link = std::make_unique<PhoneContestLink>(*m_server, *console, window.buzzerBoard());
    // The remote's score steps show on the scoreboard and the host window as the host's own do.
    connect(m_link.get(), &PhoneContestLink::scoreChanged, this, [this] {
        m_window.reloadScoreboard();
        if (!m_ownConsole)
            Q_EMIT m_window.scoresChanged();
    });
    connect(m_link.get(), &PhoneContestLink::commandFailed, this,
        [this](const QString &why) { MessageBox::show(&m_window, u"错误"_s, why); });

    const PhoneSettings settings = PhoneSettings::read();
    if (settings.on && !m_server->start(settings.port)) {
        // Told once the contest screen is up, as the other start-up problems are.
        QTimer::singleShot(0, this, [this] { MessageBox::show(&m_window, u"错误"_s, m_server->error()); });
    }
}

PhonesInContest::~PhonesInContest() = default;
