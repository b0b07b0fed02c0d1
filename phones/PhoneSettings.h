#pragma once

#include "Outcome.h"

#include <QtGlobal>

// font.ini [phones]: "on=1" starts the phones' server with the contest,
// "port=" is its port (8765 when missing or not a port).
struct PhoneSettings
{
    bool on = false;
    quint16 port = 8765;

    static PhoneSettings read();
    static Outcome writeOn(bool on);
};
