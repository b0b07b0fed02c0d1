#pragma once

#include "Outcome.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QStringList>

// The secret in each phone link: 128 random bits from the system's source,
// as 32 hex digits. Stored in font.ini [phones] beside the switch and the
// port ("team1" ... "team10", "remote"), so a contest folder carries its
// links along and printed QR codes stay valid across restarts.
namespace PhoneTokens {

struct Set
{
    QByteArrayList teams; // by roster slot
    QByteArray remote;
};

inline constexpr int maxTeams = 10;

QByteArray generate();
// True for 32 lower-case hex digits.
bool isWellFormed(QByteArrayView token);
// Compares in time that depends on the lengths only, never on where they differ.
bool equal(QByteArrayView a, QByteArrayView b);

// The stored tokens of all ten roster slots and the remote; missing or
// malformed ones are made and stored. A failed write leaves the made tokens
// in the result and says why in written.
Set load(Outcome *written = nullptr);
// Every token new, stored at once.
Set renew(Outcome *written = nullptr);

} // namespace PhoneTokens
