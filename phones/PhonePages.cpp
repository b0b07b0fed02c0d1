/*
 * Builds the phones' pages from compiled-in resources and writes them to a plain TCP socket as a
 * complete HTTP/1.1 response. The team and remote pages get the shared script written into them.
 * Every page is built once and kept for reuse. answer sends the head and the body, then ends the
 * connection and frees the socket after the last byte has left.
 */
#include "PhonePages.h"

#include <QFile>
#include <QTcpSocket>

namespace {

QByteArray resource(const char *name)
{
    QFile file(QLatin1StringView(":/phones/") + QLatin1StringView(name));
    // A resource that cannot be opened gives an empty body rather than an error.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A page with the pages' shared script (phone.js) written into it where it
// names it: one request brings a phone all it needs, and the pages run only
// scripts of their own (Content-Security-Policy below).
QByteArray pageWithScript(const char *name)
{
    QByteArray page = resource(name);
    const QByteArray script = "<script>\n" + resource("phone.js") + "</script>";
    // Only this exact tag is replaced; a page without it is sent as it is.
    page.replace("<script src=\"phone.js\"></script>", script);
    return page;
}

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 400:
        return "Bad Request";
    case 403:
        return "Forbidden";
    default:
        // Any status other than 200, 400 or 403 gets this phrase, 404 included.
        return "Not Found";
    }
}

} // namespace

PhonePages::Response PhonePages::teamPage()
{
    // Built on the first call and reused for every later request.
    static const QByteArray page = pageWithScript("team.html");
    return { 200, page };
}

PhonePages::Response PhonePages::remotePage()
{
    static const QByteArray page = pageWithScript("remote.html");
    return { 200, page };
}

PhonePages::Response PhonePages::refusal(int status)
{
    // The same body goes out for every status; only the status line differs.
    static const QByteArray page = resource("refused.html");
    return { status, page };
}

void PhonePages::answer(QTcpSocket *socket, const Response &response)
{
    // Content-Length comes from the body's size, so a client can tell the page is complete even
    // though the server closes afterwards.
    QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + reasonPhrase(response.status) + "\r\n";
    head += "Content-Type: text/html; charset=utf-8\r\n"
            "Content-Length: "
        + QByteArray::number(response.body.size())
        + "\r\n"
          "Cache-Control: no-store\r\n"
          "Referrer-Policy: no-referrer\r\n"
          "X-Content-Type-Options: nosniff\r\n"
          "Content-Security-Policy: default-src 'none'; script-src 'unsafe-inline'; style-src 'unsafe-inline'; "
          "connect-src 'self' ws:; media-src data:\r\n"
          "Connection: close\r\n\r\n";
    socket->write(head + response.body);
    // bytesWritten can fire several times for one write; the disconnect waits until nothing is
    // left to send.
    QObject::connect(socket, &QTcpSocket::bytesWritten, socket, [socket] {
        if (socket->bytesToWrite() == 0)
            socket->disconnectFromHost();
    });
    // With the socket as the context object, both connections end when the socket is deleted.
    QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
}
