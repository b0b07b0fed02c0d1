#pragma once

#include "PhoneConnectionInfo.h"
#include "PhoneSettings.h"
#include "PhoneTokens.h"
#include "RemoteCommand.h"

#include <QByteArray>
#include <QHostAddress>
#include <QJsonObject>
#include <QObject>
#include <QSet>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class PhoneConnection;
class QTcpServer;
class QTcpSocket;
class QWebSocket;
class QWebSocketServer;

// The phones' server: the teams' buzzer pages and the quiz master's remote,
// over HTTP and WebSocket on one port on every address of this computer.
// It serves its own compiled-in pages only, to links that carry a valid
// token, and hands the program two things: presses (in program time, the
// steady clock's milliseconds) and remote commands. What the pages show is
// pushed to it (setTeamState, setRemoteState) and kept for late joiners.
//
// Every frame is checked (PhoneMessage); whatever is not what the pages send
// is dropped and never reaches the program. Limits: 200 connections in all,
// 16 phones per team, 20 presses a second from one phone, 4 KB a frame.
class PhoneServer final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PhoneServer)
public:
    // The program's own clock: steady milliseconds.
    using Now = std::function<qint64()>;

    static constexpr int maxConnections = 200;
    static constexpr int maxPhonesPerTeam = 16;
    static constexpr int maxPressesPerSecond = 20;

    explicit PhoneServer(QObject *parent = nullptr, Now now = {});
    ~PhoneServer() override;

    // The roster's names in slot order (team 1 first); a blank name is
    // "第N队" on the pages and in the links. Only the first
    // PhoneTokens::maxTeams have links.
    void setTeams(const QStringList &names);
    const QStringList &teams() const { return m_names; }

    // Listens on every address; false with error() in Chinese when the port
    // is taken. A token store that failed is no failure here: see tokenProblem().
    bool start(quint16 port = PhoneSettings::defaultPort);
    void stop();
    bool isListening() const;
    // The port listened on; while not listening, the port the links name
    // (setPort, else PhoneSettings::defaultPort).
    quint16 port() const;
    void setPort(quint16 port) { m_port = port; }
    QString error() const { return m_error; }
    // Why the links' tokens could not be stored in font.ini, in Chinese;
    // empty when they are. They hold for this run all the same, so the
    // server listens: only the next run's links would differ.
    QString tokenProblem() const;

    // The address the phones reach this computer at: the first of
    // lanAddresses(); 127.0.0.1 when there is none.
    QHostAddress lanAddress() const;
    // This computer's IPv4 addresses on the networks that are up, loopback left out.
    static QList<QHostAddress> lanAddresses();
    // "http://<lanAddress>:<port>", where every link starts.
    QString address() const;
    // Tests and benchmarks use the loopback address.
    void setLanAddress(const QHostAddress &address) { m_lanAddress = address; }
    // "http://192.168.1.20:8765/t/<token>" per team in slot order, and the remote's "/r/<token>".
    QList<PhoneLink> teamLinks() const;
    PhoneLink remoteLink() const;

    // A team's colour on its page ("#c0392b"), by roster slot from 0.
    static QString teamColour(int team);

    QList<PhoneConnectionInfo> connections() const;
    // Closes one phone's connection; its page reconnects by itself unless its
    // token was renewed.
    void drop(int id);
    // "换新二维码": every token new and stored; all phones are dropped and
    // must scan again. An error says why the new tokens could not be stored
    // (they still hold for this run).
    Outcome renewTokens();

    // The largest one-way delay among the connected team phones, in
    // milliseconds (half the slowest recent round trip; 0 without phones).
    qint64 largestOneWayDelay() const;

    // What a team's pages show now, and what the remote shows; sent at once
    // to every connected page and to pages that join later.
    void setTeamState(int team, const QJsonObject &state);
    void setRemoteState(const QJsonObject &state);

Q_SIGNALS:
    void listeningChanged();
    void connectionsChanged();
    // The links changed: new tokens, another roster, another address or port.
    void linksChanged();
    // A team's phone was pressed at this program time.
    void teamPressed(int team, qint64 programTime);
    void remoteCommand(const RemoteCommand &command);

private:
    void acceptConnections();
    void readRequest(QTcpSocket *socket);
    void adoptWebSocket();
    void receive(PhoneConnection *phone, const QString &frame);
    void forget(PhoneConnection *phone);
    void sendHello(PhoneConnection *phone);
    void sendState(PhoneConnection *phone);
    // The team slot a token opens, PhoneConnectionInfo::remote for the
    // remote's, or nothing.
    std::optional<int> roleOf(const QByteArray &token) const;
    int phonesOfTeam(int team) const;
    // Read (or made) at the first need, so a contest without phones leaves font.ini alone.
    void ensureTokens() const;
    QString teamName(int team) const;

    Now m_now;
    std::unique_ptr<QTcpServer> m_tcp;
    std::unique_ptr<QWebSocketServer> m_webSockets;
    QSet<QTcpSocket *> m_pendingSockets; // connections whose request is still being read
    QList<PhoneConnection *> m_phones;
    int m_nextId = 1;
    QStringList m_names;
    mutable PhoneTokens::Set m_tokens;
    QString m_error;
    mutable QString m_tokenProblem;
    quint16 m_port = PhoneSettings::defaultPort;
    QHostAddress m_lanAddress;
    // What a page shows, and the frame that tells it, made once for all its phones.
    struct PageState
    {
        QJsonObject state;
        QString frame; // empty while there is no state
    };
    static void setPageState(PageState &page, const QJsonObject &state);
    QList<PageState> m_teamStates;
    PageState m_remoteState;
    bool m_roundTripReport = false; // a connectionsChanged for new round trips is due
};
