// The load client of the phones' benchmark: many simulated phones' pages in
// one event loop, steered by bench_phones through lines on standard input,
// answering on standard output. Every time is the steady clock's
// (CLOCK_MONOTONIC), which both processes read alike.
//
//   bench_phones_client REMOTE_URL TEAM_URL...
//   open N DELAYED SEED   N phones, team after team, 16 a team at most (the
//                         server's limit), the rest the quiz master's remote;
//                         DELAYED 1: each with a one-way delay of 5 to 150
//                         ms, ±10 ms jitter
//                         → "opened READY REFUSED" once every page has its
//                           state and clock, or was refused
//   close                 → "closed"
//   latency T PHASE       → "latency MISSING MS..." each team phone's first
//                           state of PHASE at or after T, each remote's first
//                           with a question up
//   press ROUND I         phone I presses now → "sent ROUND MS"
//   race ROUND GAP I...   phones I... press GAP ms apart, the first now
//                         → "real ROUND TEAM@MS ..." in the order they pressed

#include "BenchSupport.h"
#include "SimulatedPhone.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QStringList>
#include <QTimer>
#include <QUrl>

#include <cstdio>
#include <memory>
#include <unistd.h>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr double shortestDelayMs = 5;
constexpr double longestDelayMs = 150;
constexpr double jitterMs = 10;
constexpr int phonesPerTeam = 16;

void say(const QString &line)
{
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

class LoadClient final : public QObject
{
public:
    LoadClient(QUrl remote, QList<QUrl> teams)
        : m_remote(std::move(remote))
        , m_teams(std::move(teams))
    {
    }

    void run(const QStringList &words)
    {
        const QString command = words.value(0);
        if (command == "open"_L1)
            open(words.value(1).toInt(), words.value(2) == "1"_L1, words.value(3).toUInt());
        else if (command == "close"_L1)
            close();
        else if (command == "latency"_L1)
            latency(words.value(1).toDouble(), words.value(2));
        else if (command == "press"_L1)
            pressNow(words.value(1), words.value(2).toInt());
        else if (command == "race"_L1)
            race(words.value(1), words.value(2).toInt(), words.mid(3));
    }

private:
    void open(int count, bool delayed, quint32 seed)
    {
        close();
        QRandomGenerator random(seed);
        for (int i = 0; i < count; ++i) {
            SimulatedPhone::Link link;
            if (delayed)
                link = { shortestDelayMs + random.bounded(longestDelayMs - shortestDelayMs), jitterMs };
            const int team = i < phonesPerTeam * m_teams.size() ? i % int(m_teams.size()) : -1;
            const QUrl &url = team < 0 ? m_remote : m_teams.at(team);
            m_phones.push_back(std::make_unique<SimulatedPhone>(url, team, link, random.generate()));
        }
        auto *wait = new QTimer(this);
        connect(wait, &QTimer::timeout, this, [this, wait] {
            int ready = 0, refused = 0;
            for (const auto &phone : m_phones) {
                if (phone->isClosed())
                    ++refused;
                else if (phone->isReady())
                    ++ready;
                else
                    return;
            }
            wait->deleteLater();
            say(u"opened %1 %2"_s.arg(ready).arg(refused));
        });
        wait->start(50);
    }

    void close()
    {
        for (const auto &phone : m_phones)
            phone->close();
        m_phones.clear();
        say(u"closed"_s);
    }

    void latency(double time, const QString &phase)
    {
        int missing = 0;
        QStringList values;
        for (const auto &phone : m_phones) {
            const double at = phone->firstStateAfter(time, phone->isRemote() ? u"drawn"_s : phase);
            if (at < 0)
                ++missing;
            else
                values << QString::number(at - time, 'f', 2);
        }
        say(u"latency %1 "_s.arg(missing) + values.join(u' '));
    }

    void pressNow(const QString &round, int phone)
    {
        const double now = steadyMs();
        m_phones.at(phone)->press();
        say(u"sent %1 %2"_s.arg(round).arg(now, 0, 'f', 3));
    }

    // The presses are made by precise timers; the times they really happened are told.
    void race(const QString &round, int gapMs, const QStringList &phones)
    {
        auto real = std::make_shared<QStringList>();
        for (qsizetype k = 0; k < phones.size(); ++k) {
            SimulatedPhone *phone = m_phones.at(phones.at(k).toInt()).get();
            QTimer::singleShot(int(k) * gapMs, Qt::PreciseTimer, this, [=] {
                const double now = steadyMs();
                phone->press();
                real->append(u"%1@%2"_s.arg(phone->team()).arg(now, 0, 'f', 3));
                if (real->size() == phones.size())
                    say(u"real "_s + round + u' ' + real->join(u' '));
            });
        }
    }

    QUrl m_remote;
    QList<QUrl> m_teams;
    std::vector<std::unique_ptr<SimulatedPhone>> m_phones;
};

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QList<QUrl> teams;
    for (const QString &argument : app.arguments().mid(2))
        teams.append(QUrl(argument));
    if (teams.isEmpty()) {
        std::fprintf(stderr, "usage: bench_phones_client REMOTE_URL TEAM_URL...\n");
        return 2;
    }
    LoadClient client(QUrl(app.arguments().at(1)), teams);
    QByteArray pending;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char buffer[4096];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) {
            QCoreApplication::quit();
            return;
        }
        pending.append(buffer, n);
        qsizetype end;
        while ((end = pending.indexOf('\n')) >= 0) {
            const QString line = QString::fromUtf8(pending.left(end));
            pending.remove(0, end + 1);
            client.run(line.split(u' ', Qt::SkipEmptyParts));
        }
    });
    return app.exec();
}
