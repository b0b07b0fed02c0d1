#pragma once

#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QTest>
#include <QUrl>
#include <QWebSocket>

#include <algorithm>

// A phone page's side of the WebSocket, opened from its http link: every
// message kept, in order.
class PhonePage final : public QObject
{
public:
    explicit PhonePage(const QUrl &httpUrl)
    {
        using namespace Qt::StringLiterals;
        QUrl url = httpUrl;
        url.setScheme(u"ws"_s);
        connect(&socket, &QWebSocket::textMessageReceived, this,
            [this](const QString &text) { messages.append(QJsonDocument::fromJson(text.toUtf8()).object()); });
        connect(&socket, &QWebSocket::disconnected, this, [this] { closed = true; });
        // A connection refused before the handshake ends in an error, not in "disconnected".
        connect(&socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this, [this] { closed = true; });
        socket.open(url);
    }
    bool waitOpen()
    {
        return QTest::qWaitFor([this] { return socket.state() == QAbstractSocket::ConnectedState || closed; }, 5000)
            && !closed;
    }
    void send(const QByteArray &json) { socket.sendTextMessage(QString::fromUtf8(json)); }
    // The latest message of a kind so far; empty when none came.
    QJsonObject latest(const QString &kind) const
    {
        for (qsizetype i = messages.size() - 1; i >= 0; --i) {
            if (messages.at(i).value(QLatin1StringView("kind")).toString() == kind)
                return messages.at(i);
        }
        return {};
    }
    // The latest message of a kind, waiting for it up to a few seconds.
    QJsonObject waitFor(const QString &kind, int count = 1)
    {
        if (!QTest::qWaitFor([&] { return received(kind) >= count; }, 5000))
            return {};
        return latest(kind);
    }
    int received(const QString &kind) const
    {
        return int(std::count_if(messages.cbegin(), messages.cend(),
            [&](const QJsonObject &m) { return m.value(QLatin1StringView("kind")).toString() == kind; }));
    }

    QWebSocket socket;
    QList<QJsonObject> messages;
    bool closed = false;
};
