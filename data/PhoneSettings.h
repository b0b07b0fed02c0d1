#pragma once

#include "Outcome.h"

#include <QString>
#include <QtGlobal>

// font.ini [phones]: "on=1" starts the phones' server with the contest,
// "port=" is its port (defaultPort when missing or not a port).
struct PhoneSettings
{
    static constexpr quint16 defaultPort = 8765;

    bool on = false;
    quint16 port = defaultPort;

    static PhoneSettings read();
    // Both kept at once; the error says why in Chinese.
    static Outcome write(bool on, quint16 port);
    // The port a text names, 0 when it names none.
    static quint16 portFromText(const QString &text);
};
