/*
 * Turns the raw head of a phone's HTTP request into a PhoneHttpRequest. parse checks the request
 * line and the headers, then takes the page kind and token from fromPath, which also reads a
 * WebSocket's request URL on its own.
 */
#include "PhoneHttpRequest.h"

#include <QList>

PhoneHttpRequest PhoneHttpRequest::fromPath(const QByteArray &path)
{
    PhoneHttpRequest request;
    // A bare path is always complete. The token stays empty unless the path starts with /t/ or
    // /r/: for example "/r/abc/?x=1" gives a remote path with token "abc".
    request.state = State::Complete;
    // The query, if any, is no part of the page's name.
    const qsizetype query = path.indexOf('?');
    const QByteArray bare = query < 0 ? path : path.left(query);
    if (bare.startsWith("/t/") || bare.startsWith("/r/")) {
        request.remotePath = bare.startsWith("/r/");
        request.token = bare.mid(3);
        if (request.token.endsWith('/'))
            request.token.chop(1);
    }
    return request;
}

PhoneHttpRequest PhoneHttpRequest::parse(const QByteArray &head)
{
    PhoneHttpRequest request;
    const qsizetype end = head.indexOf("\r\n\r\n");
    if (end < 0) {
        // With no blank line yet, a head already longer than maxHeadBytes can never fit, so it is
        // Bad; anything shorter waits for more bytes.
        request.state = head.size() > maxHeadBytes ? State::Bad : State::Incomplete;
        return request;
    }
    if (end > maxHeadBytes) {
        request.state = State::Bad;
        return request;
    }
    // Splitting on newline and then trimming each line also strips the carriage return of CRLF
    // endings.
    const QList<QByteArray> lines = head.left(end).split('\n');
    const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
    if (requestLine.size() != 3 || requestLine.at(0) != "GET" || !requestLine.at(1).startsWith('/')
        || !requestLine.at(2).startsWith("HTTP/1.")) {
        request.state = State::Bad;
        return request;
    }
    request = fromPath(requestLine.at(1));
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            continue;
        const QByteArray name = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed().toLower();
        // Names and values are case-folded, so "Upgrade: WebSocket" counts, but only when the
        // value is that single word.
        if (name == "upgrade" && value == "websocket")
            request.wantsWebSocket = true;
    }
    return request;
}
