#include "ServerPhones.h"

#include "PhoneServer.h"

#include <QNetworkInterface>

using namespace Qt::StringLiterals;

ServerPhones::ServerPhones(PhoneServer &server, QObject *parent)
    : PhoneControl(parent)
    , m_server(server)
    , m_lastError(server.isListening() ? QString() : server.error()) // a start at launch that failed
{
    connect(&server, &PhoneServer::listeningChanged, this, &PhoneControl::stateChanged);
    connect(&server, &PhoneServer::connectionsChanged, this, &PhoneControl::phonesChanged);
    connect(&server, &PhoneServer::linksChanged, this, &PhoneControl::linksChanged);
}

bool ServerPhones::isOn() const
{
    return m_server.isListening();
}

QString ServerPhones::stateText() const
{
    if (!m_lastError.isEmpty())
        return u"无法开启：%1"_s.arg(m_lastError);
    if (!m_server.isListening())
        return u"未开启"_s;
    return u"正在监听 %1"_s.arg(listeningAddresses(m_server.port()).join(u"、"_s));
}

Outcome ServerPhones::turn(bool on, quint16 port)
{
    m_lastError.clear();
    if (!on) {
        m_server.stop();
        Q_EMIT stateChanged();
        return Outcome::success();
    }
    if (m_server.isListening() && m_server.port() == port)
        return Outcome::success();
    if (!m_server.start(port))
        m_lastError = m_server.error();
    Q_EMIT stateChanged();
    return m_lastError.isEmpty() ? Outcome::success() : Outcome::failure(m_lastError);
}

QString ServerPhones::address() const
{
    if (!m_server.isListening())
        return {};
    return u"http://%1:%2"_s.arg(m_server.lanAddress().toString()).arg(m_server.port());
}

QList<JoinCode> ServerPhones::joinCodes() const
{
    QList<JoinCode> codes;
    const QList<PhoneLink> links = m_server.teamLinks();
    for (int team = 0; team < links.size(); ++team)
        codes.append({ links[team].name, QColor::fromString(PhoneServer::teamColour(team)),
            links[team].url.toString(QUrl::FullyEncoded) });
    return codes;
}

QString ServerPhones::remoteLink() const
{
    return m_server.remoteLink().url.toString(QUrl::FullyEncoded);
}

QList<PhoneRow> ServerPhones::phones() const
{
    QList<PhoneRow> rows;
    for (const PhoneConnectionInfo &info : m_server.connections())
        rows.append({ info.id, info.team, info.address, info.roundTripMs });
    return rows;
}

void ServerPhones::drop(int id)
{
    m_server.drop(id);
}

Outcome ServerPhones::renewLinks()
{
    return m_server.renewTokens();
}

QStringList ServerPhones::listeningAddresses(quint16 port)
{
    QStringList addresses;
    const QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &interface : interfaces) {
        const auto flags = interface.flags();
        if (!(flags & QNetworkInterface::IsUp) || (flags & QNetworkInterface::IsLoopBack))
            continue;
        for (const QNetworkAddressEntry &entry : interface.addressEntries()) {
            if (entry.ip().protocol() == QAbstractSocket::IPv4Protocol)
                addresses << u"http://%1:%2"_s.arg(entry.ip().toString()).arg(port);
        }
    }
    // Only this computer's own pages reach it without a network.
    addresses << u"http://127.0.0.1:%1"_s.arg(port);
    return addresses;
}
