#pragma once

#include <QList>
#include <QObject>
#include <QRandomGenerator>
#include <QString>
#include <QUrl>
#include <QWebSocket>

// One phone's page as the load client plays it: the WebSocket, the page's
// clock exchange (a quick burst after joining, then every few seconds), its
// presses stamped with its own clock, and what the program told it. A link
// delay can be added in each direction, with jitter; messages on one link keep
// their order, as on a real connection.
class SimulatedPhone final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SimulatedPhone)
public:
    struct Link
    {
        double oneWayMs = 0; // each direction
        double jitterMs = 0; // ± on every message
    };

    struct State
    {
        double receivedMs = 0; // the steady clock when the page had it
        QString phase;
    };

    // team: the page's roster slot, or -1 for the quiz master's remote.
    SimulatedPhone(const QUrl &page, int team, Link link, quint32 seed, QObject *parent = nullptr);

    int team() const { return m_team; }
    bool isRemote() const { return m_team < 0; }
    bool isReady() const { return m_syncs >= 6 && !m_states.isEmpty(); }
    bool isClosed() const { return m_closed; }
    const QList<State> &states() const { return m_states; }
    // The first state of this phase the page had at or after the time; -1
    // when none. The remote's phases: "drawn" (a question up) or "blank".
    double firstStateAfter(double steadyMs, const QString &phase) const;

    // A finger on the button now: the page's own time of the touch goes out.
    void press();
    void close();

private:
    // The page's performance.now(): milliseconds since the page opened, on a clock of its own.
    double phoneNow() const;
    void send(const QJsonObject &message);
    void receive(const QString &text);
    void handle(const QJsonObject &message);
    void ping();
    double delay();

    QWebSocket m_socket;
    int m_team;
    Link m_link;
    QRandomGenerator m_random;
    double m_epoch; // the steady clock's time at the page's zero
    double m_lastOut = 0; // the steady time the latest frame out arrives
    double m_lastIn = 0;
    int m_syncs = 0;
    int m_pings = 0;
    bool m_closed = false;
    QList<State> m_states;
};
