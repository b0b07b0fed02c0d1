#pragma once

#include <QByteArray>

// The head of an HTTP request as the phones' server needs it: which
// page its path names ("/t/<token>" a team's, "/r/<token>" the remote's) and
// whether it asks for a WebSocket. Only GET; a head over 8 KB is refused.
struct PhoneHttpRequest
{
    enum class State { Incomplete, Bad, Complete };
    static constexpr qsizetype maxHeadBytes = 8192;

    State state = State::Incomplete;
    QByteArray token; // empty when the path names no page
    bool remotePath = false;
    bool wantsWebSocket = false;

    static PhoneHttpRequest parse(const QByteArray &head);
    // The page and token of a path alone, e.g. a WebSocket's request URL.
    static PhoneHttpRequest fromPath(const QByteArray &path);
};
