#pragma once

#include "PhoneClock.h"
#include "PhoneConnectionInfo.h"

#include <QList>
#include <QObject>

class QWebSocket;

// One connected page: its socket, whose page it is, its clock and how often
// it pressed lately.
class PhoneConnection final
{
    Q_DISABLE_COPY_MOVE(PhoneConnection)
public:
    PhoneConnection(int id, int team, QWebSocket *socket);
    ~PhoneConnection();

    int id() const { return m_id; }
    int team() const { return m_team; }
    bool isRemote() const { return m_team == PhoneConnectionInfo::remote; }
    QWebSocket *socket() const { return m_socket; }
    PhoneClock &clock() { return m_clock; }
    const PhoneClock &clock() const { return m_clock; }
    PhoneConnectionInfo info() const;
    // The latest clock round trip in whole milliseconds; -1 before the first.
    int roundTripMs() const;

    // One JSON frame as text.
    void send(const QString &frame);
    void close(const QString &reason);

    // Remembers a pong's program time; a sync must name one of the latest.
    void answeredPing(qint64 programTime);
    bool wasAnswered(qint64 programTime) const;

    // False when this press would be more than perSecond within the last second.
    bool allowPress(qint64 now, int perSecond);

private:
    int m_id;
    int m_team;
    QWebSocket *m_socket;
    PhoneClock m_clock;
    QList<qint64> m_pongs; // latest first
    QList<qint64> m_presses; // within the last second, oldest first
};
