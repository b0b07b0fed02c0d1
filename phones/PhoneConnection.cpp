#include "PhoneConnection.h"

#include <QWebSocket>

#include <cmath>

namespace {

constexpr int keptPongs = 8;

} // namespace

PhoneConnection::PhoneConnection(int id, int team, QWebSocket *socket)
    : m_id(id)
    , m_team(team)
    , m_socket(socket)
{
}

PhoneConnection::~PhoneConnection()
{
    m_socket->deleteLater();
}

PhoneConnectionInfo PhoneConnection::info() const
{
    PhoneConnectionInfo info;
    info.id = m_id;
    info.team = m_team;
    QHostAddress peer = m_socket->peerAddress();
    bool isV4 = false;
    const quint32 v4 = peer.toIPv4Address(&isV4);
    if (isV4)
        peer = QHostAddress(v4); // "192.168.1.7", not "::ffff:192.168.1.7"
    info.address = peer.toString();
    info.roundTripMs = roundTripMs();
    return info;
}

int PhoneConnection::roundTripMs() const
{
    const double trip = m_clock.latestRoundTrip();
    return trip < 0 ? -1 : int(std::lround(trip));
}

void PhoneConnection::send(const QString &frame)
{
    m_socket->sendTextMessage(frame);
    // Out now, not at the event loop's next pass: a pong's program time is
    // then the time it left, and a draw reaches the last of many phones
    // without waiting for a pass per socket.
    m_socket->flush();
}

void PhoneConnection::close(const QString &reason)
{
    // A close reason is limited to 123 bytes in UTF-8 by the protocol.
    m_socket->close(QWebSocketProtocol::CloseCodePolicyViolated, reason.left(30));
}

void PhoneConnection::answeredPing(qint64 programTime)
{
    m_pongs.prepend(programTime);
    if (m_pongs.size() > keptPongs)
        m_pongs.removeLast();
}

bool PhoneConnection::wasAnswered(qint64 programTime) const
{
    return m_pongs.contains(programTime);
}

bool PhoneConnection::allowPress(qint64 now, int perSecond)
{
    while (!m_presses.isEmpty() && m_presses.first() <= now - 1000)
        m_presses.removeFirst();
    if (m_presses.size() >= perSecond)
        return false;
    m_presses.append(now);
    return true;
}
