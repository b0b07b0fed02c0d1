#pragma once

#include "BuzzerArbiter.h"
#include "BuzzerKey.h"

#include <QStringList>

class BuzzerDevices;

// Team 1 is the first contestant of the roster (contestantNames), and so on.
namespace BuzzerTeams {

// The arbiter's bindings for the stored keys: each on its team's keyboard, a
// team whose keyboard is missing on none. Without devices (presses that do
// not say their device) every key is heard by its code alone.
QList<BuzzerBinding> bindings(const QList<BuzzerKey> &keys, const BuzzerDevices *devices);

// "找不到第2队（乙）的抢答器“USB Buzzer”…", one line per missing keyboard.
QString missingDevices(const QStringList &names, const QList<BuzzerKey> &keys, const BuzzerDevices &devices);

} // namespace BuzzerTeams
