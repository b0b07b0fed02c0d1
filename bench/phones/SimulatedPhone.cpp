/*
 * Plays one phone's page against the program's WebSocket, reached by turning the page URL's scheme
 * into ws. Once connected, it pings with its own clock, six times 200 ms apart and then every 3 s,
 * and answers each pong with a sync. Every state message is logged with the steady time it was
 * handled, and firstStateAfter searches that log. With a link delay, frames in each direction are
 * held back by timers but never overtake one another.
 */
#include "SimulatedPhone.h"

#include "BenchSupport.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// As the team's page: six exchanges 200 ms apart after joining, then one every 3 s.
constexpr int burstPings = 6;
constexpr int burstIntervalMs = 200;
constexpr int pingIntervalMs = 3000;

} // namespace

SimulatedPhone::SimulatedPhone(const QUrl &page, int team, Link link, quint32 seed, QObject *parent)
    : QObject(parent)
    , m_team(team)
    , m_link(link)
    , m_random(seed)
    // Pages opened some time ago, each on its own zero.
    , m_epoch(steadyMs() - 1000.0 - m_random.bounded(600000.0))
{
    QUrl url = page;
    url.setScheme(u"ws"_s);
    connect(&m_socket, &QWebSocket::connected, this, [this] { ping(); });
    connect(&m_socket, &QWebSocket::textMessageReceived, this, &SimulatedPhone::receive);
    connect(&m_socket, &QWebSocket::disconnected, this, [this] { m_closed = true; });
    m_socket.open(url);
}

double SimulatedPhone::phoneNow() const
{
    return steadyMs() - m_epoch;
}

double SimulatedPhone::delay()
{
    if (m_link.oneWayMs <= 0)
        return 0;
    // With oneWayMs 100 and jitterMs 10, this yields a value from 90 up to 110; jitter larger than
    // the delay is clamped at 0.
    return std::max(0.0, m_link.oneWayMs + (m_random.generateDouble() * 2 - 1) * m_link.jitterMs);
}

void SimulatedPhone::send(const QJsonObject &message)
{
    const QString text = QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact));
    const double now = steadyMs();
    if (m_link.oneWayMs <= 0) {
        m_socket.sendTextMessage(text);
        return;
    }
    // This keeps the order: if the previous frame lands at now+120 and this draw gives now+95,
    // this one also waits until now+120.
    m_lastOut = std::max(now + delay(), m_lastOut);
    QTimer::singleShot(
        int(std::lround(m_lastOut - now)), Qt::PreciseTimer, this, [this, text] { m_socket.sendTextMessage(text); });
}

void SimulatedPhone::receive(const QString &text)
{
    const QJsonObject message = QJsonDocument::fromJson(text.toUtf8()).object();
    const double now = steadyMs();
    if (m_link.oneWayMs <= 0) {
        handle(message);
        return;
    }
    m_lastIn = std::max(now + delay(), m_lastIn);
    QTimer::singleShot(int(std::lround(m_lastIn - now)), Qt::PreciseTimer, this, [this, message] { handle(message); });
}

void SimulatedPhone::handle(const QJsonObject &message)
{
    const QString kind = message.value("kind"_L1).toString();
    if (kind == "pong"_L1) {
        // Echoes the server's t and p back and adds the phone's own time as r; isReady() needs six
        // of these syncs.
        send({ { u"kind"_s, u"sync"_s }, { u"t"_s, message.value("t"_L1) }, { u"p"_s, message.value("p"_L1) },
            { u"r"_s, phoneNow() } });
        ++m_syncs;
    } else if (kind == "state"_L1) {
        // The remote's state has no phase: whether a question is up stands for it.
        const QString phase = message.contains("phase"_L1)      ? message.value("phase"_L1).toString()
            : message.value("question"_L1).toString().isEmpty() ? u"blank"_s
                                                                : u"drawn"_s;
        m_states.append({ steadyMs(), phase });
    }
}

void SimulatedPhone::ping()
{
    // Set by close() or by the socket's disconnect, this ends the self-rescheduling ping chain.
    if (m_closed)
        return;
    send({ { u"kind"_s, u"ping"_s }, { u"t"_s, phoneNow() } });
    ++m_pings;
    QTimer::singleShot(m_pings < burstPings ? burstIntervalMs : pingIntervalMs, this, &SimulatedPhone::ping);
}

double SimulatedPhone::firstStateAfter(double time, const QString &phase) const
{
    for (const State &state : m_states) {
        // The log is appended in handling order, so the first match is the earliest one.
        if (state.receivedMs >= time && state.phase == phase)
            return state.receivedMs;
    }
    return -1;
}

void SimulatedPhone::press()
{
    send({ { u"kind"_s, u"press"_s }, { u"t"_s, phoneNow() } });
}

void SimulatedPhone::close()
{
    m_closed = true;
    m_socket.close();
}
