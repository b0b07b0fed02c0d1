/*
 * Adapts PhoneServer to the PhoneControl interface the windows use. The server's listening,
 * connection and link signals are forwarded as PhoneControl's own, and its state is read into
 * text, join codes and phone rows. The only state kept here is the last start error, which
 * stateText shows in place of the addresses until the next turn.
 */
#include "ServerPhones.h"

#include "PhoneServer.h"

#include <QHostAddress>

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
    // A remembered failure wins over the live state.
    if (!m_lastError.isEmpty())
        return u"无法开启：%1"_s.arg(m_lastError);
    if (!m_server.isListening())
        return u"未开启"_s;
    const QString listening = u"正在监听 %1"_s.arg(listeningAddresses(m_server.port()).join(u"、"_s));
    const QString tokenProblem = m_server.tokenProblem();
    // simplified() folds the token problem onto one line with the addresses.
    return tokenProblem.isEmpty() ? listening : listening + u"；"_s + tokenProblem.simplified();
}

Outcome ServerPhones::turn(bool on, quint16 port)
{
    // Cleared first, so a stop or a successful start drops any earlier failure.
    m_lastError.clear();
    if (!on) {
        m_server.stop();
        Q_EMIT stateChanged();
        return Outcome::success();
    }
    // Already listening on that port: the server is left as it is, no stateChanged is emitted and
    // no token problem is reported.
    if (m_server.isListening() && m_server.port() == port)
        return Outcome::success();
    if (!m_server.start(port))
        m_lastError = m_server.error();
    Q_EMIT stateChanged();
    if (!m_lastError.isEmpty())
        return Outcome::failure(m_lastError);
    // On, but the links will change with the next run: the quiz master hears it now.
    const QString tokenProblem = m_server.tokenProblem();
    return tokenProblem.isEmpty() ? Outcome::success() : Outcome::failure(tokenProblem);
}

QString ServerPhones::address() const
{
    // Empty while off, so callers need not check isOn first.
    return m_server.isListening() ? m_server.address() : QString();
}

QList<JoinCode> ServerPhones::joinCodes() const
{
    QList<JoinCode> codes;
    const QList<PhoneLink> links = m_server.teamLinks();
    // The place in teamLinks is the team number and also picks the colour: the first link gets
    // teamColour(0).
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
    // Port 8080 with one network address gives two entries: that address with :8080, then loopback
    // with :8080.
    QStringList addresses;
    for (const QHostAddress &address : PhoneServer::lanAddresses())
        addresses << u"http://%1:%2"_s.arg(address.toString()).arg(port);
    // Only this computer's own pages reach it without a network.
    addresses << u"http://127.0.0.1:%1"_s.arg(port);
    return addresses;
}
