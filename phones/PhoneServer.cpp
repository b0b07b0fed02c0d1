/*
 * Serves the phones on one TCP port. Each new socket stays pending until its request head arrives,
 * then gets a page or a refusal, or goes to QWebSocketServer when it asks for a WebSocket on a
 * matching token. Adopted sockets become PhoneConnection objects in m_phones, owned here and
 * deleted on disconnect or stop. Incoming frames become pongs, clock samples, teamPressed or
 * remoteCommand. Page state is kept as ready-made frames, sent when a page joins and resent when
 * it changes.
 */
#include "PhoneServer.h"

#include "PhoneConnection.h"
#include "PhoneHttpRequest.h"
#include "PhoneMessage.h"
#include "PhonePages.h"
#include "SteadyClock.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkInterface>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QWebSocket>
#include <QWebSocketServer>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// A page that has not asked for anything within this time is closed.
constexpr int requestTimeoutMs = 10000;
// Beyond this, a clock round trip says the phone's network is too poor to wait for.
constexpr qint64 longestWaitedDelayMs = 150;
// The connections list for the host window changes at most this often for round trips alone.
constexpr int roundTripReportMs = 1000;
// What the socket itself takes of one message: four times a frame's limit
// (PhoneMessage::maxBytes), so a frame somewhat too long is read and dropped
// by the frame checks and the page keeps working, while a flood far beyond
// any frame closes the connection before it fills memory.
constexpr qint64 socketMessageLimit = 4 * PhoneMessage::maxBytes;

QString frameOf(const QJsonObject &object)
{
    // Compact JSON as text, since every frame goes out through sendTextMessage.
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// The teams' colours on their pages, by roster slot: far apart, and white
// text reads on each.
QString teamColour(int team)
{
    static const QStringList colours { u"#c0392b"_s, u"#1f6fb2"_s, u"#1e8449"_s, u"#8e44ad"_s, u"#d35400"_s,
        u"#117a65"_s, u"#b7950b"_s, u"#34495e"_s, u"#c2185b"_s, u"#6d4c41"_s };
    // Ten colours, repeated by slot modulo ten: slot 12 takes slot 2's colour.
    return colours.at(team % colours.size());
}

} // namespace

PhoneServer::PhoneServer(QObject *parent, Now now)
    : QObject(parent)
    , m_now(now ? std::move(now) : Now(steadyMilliseconds))
{
    // Registered so these types can travel through queued signal connections.
    qRegisterMetaType<RemoteCommand>();
    qRegisterMetaType<PhoneConnectionInfo>();
}

PhoneServer::~PhoneServer()
{
    // Aborts and deletes every connection and pending socket while the object is still whole.
    stop();
}

void PhoneServer::setTeams(const QStringList &names)
{
    // A roster beyond the slots with tokens is compared as it is kept: the
    // same teams again changes nothing the phones see.
    const QStringList kept = names.mid(0, PhoneTokens::maxTeams);
    // Names beyond maxTeams are cut before comparing, so rosters that differ only past that limit
    // count as the same.
    if (kept == m_names)
        return;
    m_names = kept;
    // The remaining slots keep their states; new slots stay empty until setTeamState fills them,
    // and their pages get no state frame until then.
    m_teamStates.resize(m_names.size());
    // Works on a copy, so a connection leaving m_phones while the loop runs does not disturb it.
    const QList<PhoneConnection *> phones = m_phones;
    for (PhoneConnection *phone : phones) {
        // The remote and the pages of slots still on the roster get a new hello with the new
        // names; pages of slots cut from the roster are closed.
        if (phone->isRemote() || phone->team() < m_names.size())
            sendHello(phone);
        else
            phone->close(u"该队已不在名单中"_s);
    }
    Q_EMIT linksChanged();
}

void PhoneServer::ensureTokens() const
{
    // A non-empty team token list marks the tokens as loaded; an empty one means loading is tried
    // again on the next call.
    if (!m_tokens.teams.isEmpty())
        return;
    Outcome written;
    m_tokens = PhoneTokens::load(&written);
    // Tokens that could not be stored are still used; only the problem is kept to report.
    m_tokenProblem = written ? QString() : written.error;
}

QString PhoneServer::tokenProblem() const
{
    ensureTokens();
    return m_tokenProblem;
}

bool PhoneServer::start(quint16 port)
{
    // A restart begins from nothing: the old listener and every phone are dropped first.
    stop();
    m_port = port;
    m_error.clear();
    ensureTokens();
    m_tcp = std::make_unique<QTcpServer>();
    m_tcp->setMaxPendingConnections(maxConnections);
    // A hall's phones join at once when the QR codes go up.
    m_tcp->setListenBacklogSize(maxConnections);
    if (!m_tcp->listen(QHostAddress::Any, port)) {
        m_error = m_tcp->serverError() == QAbstractSocket::AddressInUseError
            ? u"端口 %1 已被其他程序占用：请在 font.ini 的 [phones] 中换一个端口（port=），或关闭占用它的程序。"_s.arg(
                port)
            : u"手机抢答服务无法在端口 %1 上启动：%2"_s.arg(port).arg(m_tcp->errorString());
        // With no listener, isListening is false and port() reports the port that was asked for.
        m_tcp.reset();
        Q_EMIT listeningChanged();
        return false;
    }
    // This server never listens itself; it only receives the sockets that readRequest passes it
    // through handleConnection.
    m_webSockets = std::make_unique<QWebSocketServer>(u"quizhost"_s, QWebSocketServer::NonSecureMode);
    connect(m_webSockets.get(), &QWebSocketServer::newConnection, this, &PhoneServer::adoptWebSocket);
    connect(m_tcp.get(), &QTcpServer::newConnection, this, &PhoneServer::acceptConnections);
    Q_EMIT listeningChanged();
    Q_EMIT linksChanged();
    return true;
}

void PhoneServer::stop()
{
    // Read before teardown, so the signals fire only when something actually went away.
    const bool wasListening = isListening();
    const bool hadPhones = !m_phones.isEmpty();
    for (PhoneConnection *phone : std::as_const(m_phones)) {
        // Detached first, so the disconnected signal caused by abort cannot reach forget while
        // this loop deletes the connections.
        phone->socket()->disconnect(this);
        phone->socket()->abort();
        delete phone;
    }
    m_phones.clear();
    for (QTcpSocket *socket : std::as_const(m_pendingSockets)) {
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
    }
    m_pendingSockets.clear();
    m_webSockets.reset();
    m_tcp.reset();
    if (hadPhones)
        Q_EMIT connectionsChanged();
    if (wasListening)
        Q_EMIT listeningChanged();
}

bool PhoneServer::isListening() const
{
    return m_tcp && m_tcp->isListening();
}

quint16 PhoneServer::port() const
{
    // After start(0) the system picks the port, so the real one is read from the listener.
    return isListening() ? m_tcp->serverPort() : m_port;
}

QString PhoneServer::teamName(int team) const
{
    const QString name = m_names.value(team).trimmed();
    // A blank or missing name becomes a numbered default counted from 1: slot 0 gives 第1队.
    return name.isEmpty() ? u"第%1队"_s.arg(team + 1) : name;
}

QString PhoneServer::address() const
{
    return u"http://%1:%2"_s.arg(lanAddress().toString()).arg(port());
}

QHostAddress PhoneServer::lanAddress() const
{
    // A non-null m_lanAddress takes precedence. Otherwise the first IPv4 address found is used, or
    // localhost when there is none.
    if (!m_lanAddress.isNull())
        return m_lanAddress;
    const QList<QHostAddress> addresses = lanAddresses();
    return addresses.isEmpty() ? QHostAddress(QHostAddress::LocalHost) : addresses.first();
}

QList<QHostAddress> PhoneServer::lanAddresses()
{
    QList<QHostAddress> addresses;
    const QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &interface : interfaces) {
        const auto flags = interface.flags();
        // Interfaces that are down, not running or loopback are skipped, and only IPv4 addresses
        // are kept.
        if (!(flags & QNetworkInterface::IsUp) || !(flags & QNetworkInterface::IsRunning)
            || (flags & QNetworkInterface::IsLoopBack))
            continue;
        for (const QNetworkAddressEntry &entry : interface.addressEntries()) {
            const QHostAddress address = entry.ip();
            if (address.protocol() == QAbstractSocket::IPv4Protocol && !address.isLoopback())
                addresses.append(address);
        }
    }
    return addresses;
}

QList<PhoneLink> PhoneServer::teamLinks() const
{
    ensureTokens();
    const QString base = address();
    QList<PhoneLink> links;
    for (int team = 0; team < m_names.size(); ++team)
        links.append({ teamName(team), QUrl(base + u"/t/"_s + QString::fromLatin1(m_tokens.teams.value(team))) });
    return links;
}

PhoneLink PhoneServer::remoteLink() const
{
    ensureTokens();
    return { u"主持人"_s, QUrl(address() + u"/r/"_s + QString::fromLatin1(m_tokens.remote)) };
}

QList<PhoneConnectionInfo> PhoneServer::connections() const
{
    QList<PhoneConnectionInfo> list;
    for (const PhoneConnection *phone : m_phones)
        list.append(phone->info());
    return list;
}

void PhoneServer::drop(int id)
{
    for (PhoneConnection *phone : std::as_const(m_phones)) {
        if (phone->id() == id) {
            // Only closes the socket; forget removes the phone when the disconnected signal comes.
            // An unknown id does nothing.
            phone->close(u"主持人已断开此手机"_s);
            return;
        }
    }
}

Outcome PhoneServer::renewTokens()
{
    Outcome written;
    m_tokens = PhoneTokens::renew(&written);
    m_tokenProblem = written ? QString() : written.error;
    // Every page must scan the new code, so each phone is closed; a copy is walked for the same
    // reason as in setTeams.
    const QList<PhoneConnection *> phones = m_phones;
    for (PhoneConnection *phone : phones)
        phone->close(u"二维码已更换，请重新扫码"_s);
    Q_EMIT linksChanged();
    return written;
}

qint64 PhoneServer::largestOneWayDelay() const
{
    // The remote's delay is left out. Half of the slowest round trip, rounded up and capped at
    // 150, is taken as the one-way delay: 97 gives 49, 400 gives 150, and no phones give 0.
    double slowest = 0;
    for (const PhoneConnection *phone : m_phones) {
        if (!phone->isRemote())
            slowest = std::max(slowest, phone->clock().slowestRoundTrip());
    }
    return std::min<qint64>(qint64(std::ceil(slowest / 2)), longestWaitedDelayMs);
}

void PhoneServer::setTeamState(int team, const QJsonObject &state)
{
    // An unknown slot is ignored, and a state equal to the kept one sends nothing, so countdown
    // ticks that leave team states unchanged cost nothing.
    if (team < 0 || team >= m_teamStates.size() || m_teamStates.at(team).state == state)
        return;
    setPageState(m_teamStates[team], state);
    for (PhoneConnection *phone : std::as_const(m_phones)) {
        if (phone->team() == team)
            sendState(phone);
    }
}

void PhoneServer::setRemoteState(const QJsonObject &state)
{
    if (m_remoteState.state == state)
        return;
    setPageState(m_remoteState, state);
    for (PhoneConnection *phone : std::as_const(m_phones)) {
        if (phone->isRemote())
            sendState(phone);
    }
}

// The countdown's every tick pushes again: only what changed goes out, and
// each change is written out once however many phones show it.
void PhoneServer::setPageState(PageState &page, const QJsonObject &state)
{
    page.state = state;
    QJsonObject framed = state;
    framed.insert(u"kind"_s, u"state"_s);
    // An empty state keeps an empty frame, which sendState skips.
    page.frame = state.isEmpty() ? QString() : frameOf(framed);
}

// Connections beyond the limit are closed before a byte is read.
void PhoneServer::acceptConnections()
{
    while (QTcpSocket *socket = m_tcp->nextPendingConnection()) {
        // Pending sockets count against maxConnections together with adopted phones.
        if (m_phones.size() + m_pendingSockets.size() >= maxConnections) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        m_pendingSockets.insert(socket);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readRequest(socket); });
        // Only a socket still pending is deleted here; once readRequest decides, it detaches these
        // handlers and the socket's next owner frees it.
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            if (m_pendingSockets.remove(socket))
                socket->deleteLater();
        });
        // The socket is the timer's context, so the timer goes with the socket. An abort leads to
        // disconnected, which the handler above turns into deletion.
        QTimer::singleShot(requestTimeoutMs, socket, [this, socket] {
            if (m_pendingSockets.contains(socket))
                socket->abort();
        });
    }
}

// Reads the request's head without taking it from the socket: a WebSocket
// handshake goes on to QWebSocketServer, which reads it itself.
void PhoneServer::readRequest(QTcpSocket *socket)
{
    if (!m_pendingSockets.contains(socket))
        return;
    // The four extra bytes let a blank line just after a full 8192-byte head be seen. Peeking
    // leaves the bytes in place for QWebSocketServer.
    const QByteArray head = socket->peek(PhoneHttpRequest::maxHeadBytes + 4);
    const PhoneHttpRequest request = PhoneHttpRequest::parse(head);
    if (request.state == PhoneHttpRequest::State::Incomplete)
        return;
    // From here the socket is no longer pending, and no later readyRead comes back to this method.
    socket->disconnect(this);
    m_pendingSockets.remove(socket);
    if (request.state == PhoneHttpRequest::State::Bad) {
        PhonePages::answer(socket, PhonePages::refusal(400));
        return;
    }
    const std::optional<int> role = roleOf(request.token);
    if (!role) {
        // A path with no token gives 404; a token that matches nothing gives 403.
        PhonePages::answer(socket, PhonePages::refusal(request.token.isEmpty() ? 404 : 403));
        return;
    }
    // A WebSocket is handed on only when the token's role matches the path kind; a team token on
    // an /r/ path falls through to the 403 below.
    if (request.wantsWebSocket && (*role == PhoneConnectionInfo::remote) == request.remotePath) {
        m_webSockets->handleConnection(socket);
        return;
    }
    if ((*role == PhoneConnectionInfo::remote) != request.remotePath) {
        PhonePages::answer(socket, PhonePages::refusal(403));
        return;
    }
    PhonePages::answer(socket, request.remotePath ? PhonePages::remotePage() : PhonePages::teamPage());
}

std::optional<int> PhoneServer::roleOf(const QByteArray &token) const
{
    // A malformed token is refused before any comparison.
    if (!PhoneTokens::isWellFormed(token))
        return std::nullopt;
    // Every token is compared, so the time taken tells nothing of which matched.
    std::optional<int> role;
    if (PhoneTokens::equal(token, m_tokens.remote))
        role = PhoneConnectionInfo::remote;
    for (int team = 0; team < m_tokens.teams.size(); ++team) {
        // A team token whose slot lies past the current roster gives no role.
        if (PhoneTokens::equal(token, m_tokens.teams.at(team)) && team < m_names.size())
            role = team;
    }
    return role;
}

int PhoneServer::phonesOfTeam(int team) const
{
    return int(std::count_if(
        m_phones.cbegin(), m_phones.cend(), [team](const PhoneConnection *p) { return p->team() == team; }));
}

void PhoneServer::adoptWebSocket()
{
    while (QWebSocket *socket = m_webSockets->nextPendingConnection()) {
        // The role is derived again from the URL the handshake carried, and a mismatch is aborted
        // before any connection object exists.
        const PhoneHttpRequest request = PhoneHttpRequest::fromPath(socket->requestUrl().path().toLatin1());
        const std::optional<int> role = roleOf(request.token);
        if (!role || (*role == PhoneConnectionInfo::remote) != request.remotePath) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // Ids come from a counter that grows with each adopted socket; drop uses them to find a
        // phone.
        auto *phone = new PhoneConnection(m_nextId++, *role, socket);
        // The limits are in place before any frame is read.
        socket->setMaxAllowedIncomingMessageSize(socketMessageLimit);
        socket->setMaxAllowedIncomingFrameSize(socketMessageLimit);
        // The remote is exempt from the per-team limit.
        if (*role != PhoneConnectionInfo::remote && phonesOfTeam(*role) >= maxPhonesPerTeam) {
            phone->close(u"该队已有 16 部手机连接"_s);
            // The destructor schedules the socket's deletion, so the close still goes out.
            delete phone;
            continue;
        }
        m_phones.append(phone);
        connect(socket, &QWebSocket::textMessageReceived, this,
            [this, phone](const QString &frame) { receive(phone, frame); });
        connect(socket, &QWebSocket::disconnected, this, [this, phone] { forget(phone); });
        // The hello comes first, so the page learns its role before its first state.
        sendHello(phone);
        sendState(phone);
        Q_EMIT connectionsChanged();
    }
}

void PhoneServer::forget(PhoneConnection *phone)
{
    // A phone no longer in the list is left alone, so it is not deleted twice.
    if (!m_phones.removeOne(phone))
        return;
    phone->socket()->disconnect(this);
    delete phone;
    Q_EMIT connectionsChanged();
}

void PhoneServer::sendHello(PhoneConnection *phone)
{
    QJsonObject hello { { u"kind"_s, u"hello"_s } };
    QJsonArray teams;
    for (int team = 0; team < m_names.size(); ++team)
        teams.append(QJsonObject { { u"name"_s, teamName(team) }, { u"colour"_s, teamColour(team) } });
    if (phone->isRemote()) {
        hello.insert(u"role"_s, u"remote"_s);
        hello.insert(u"teams"_s, teams);
    } else {
        hello.insert(u"role"_s, u"team"_s);
        hello.insert(u"team"_s, phone->team());
        hello.insert(u"name"_s, teamName(phone->team()));
        hello.insert(u"colour"_s, teamColour(phone->team()));
    }
    phone->send(frameOf(hello));
}

void PhoneServer::sendState(PhoneConnection *phone)
{
    // A page whose slot has left the roster gets nothing until it is closed.
    if (!phone->isRemote() && phone->team() >= m_teamStates.size())
        return; // its team has just left the roster
    const QString &state = phone->isRemote() ? m_remoteState.frame : m_teamStates.at(phone->team()).frame;
    if (!state.isEmpty())
        phone->send(state);
}

void PhoneServer::receive(PhoneConnection *phone, const QString &frame)
{
    const QByteArray bytes = frame.toUtf8();
    const int sender = phone->isRemote() ? PhoneMessage::fromRemote : phone->team();
    const ParsedPhoneMessage parsed = PhoneMessage::parse(bytes, sender, int(m_names.size()));
    // A refused frame is dropped without an answer; its problem text is not used here.
    if (!parsed.message)
        return;
    const PhoneMessage &message = *parsed.message;
    const qint64 now = m_now();
    switch (message.kind) {
    case PhoneMessage::Kind::Ping: {
        // The time is remembered before the pong goes out, so the sync that names it can be
        // matched. A steady time in milliseconds stays far below 2^53, so the double is exact.
        phone->answeredPing(now);
        phone->send(frameOf({ { u"kind"_s, u"pong"_s }, { u"t"_s, message.phoneTime }, { u"p"_s, double(now) } }));
        return;
    }
    case PhoneMessage::Kind::Sync: {
        // A sync must name one of the program times this phone was recently sent; any other is
        // ignored.
        if (!phone->wasAnswered(message.programTime))
            return;
        const int before = phone->roundTripMs();
        phone->clock().add({ message.phoneTime, message.programTime, message.phoneReceived });
        // The first change schedules one connectionsChanged a second later; changes within that
        // second are carried by it.
        if (phone->roundTripMs() != before && !m_roundTripReport) {
            m_roundTripReport = true;
            QTimer::singleShot(roundTripReportMs, this, [this] {
                m_roundTripReport = false;
                Q_EMIT connectionsChanged();
            });
        }
        return;
    }
    case PhoneMessage::Kind::Press: {
        if (!phone->allowPress(now, maxPressesPerSecond))
            return;
        // A phone's time is believed within reason: never after its arrival,
        // never long before it.
        const qint64 time = std::clamp(phone->clock().toProgram(message.phoneTime).value_or(now), now - 2000, now);
        Q_EMIT teamPressed(phone->team(), time);
        return;
    }
    case PhoneMessage::Kind::Command:
        // The receiver decides how to run it; PhoneContestLink queues it.
        Q_EMIT remoteCommand(message.command);
        return;
    }
}

QString PhoneServer::teamColour(int team)
{
    // Exposes the anonymous-namespace helper as a static member.
    return ::teamColour(team);
}
