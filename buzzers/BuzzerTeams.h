#pragma once

#include "BuzzerArbiter.h"
#include "BuzzerKey.h"

#include <QStringList>

#include <functional>
#include <optional>

// Team 1 is the first contestant of the roster (contestantNames), and so on.
namespace BuzzerTeams {

// A device label to its id now, or nothing when it is not plugged in.
using DeviceLookup = std::function<std::optional<int>(const QString &label)>;

// The arbiter's bindings for the stored keys: a team whose device is missing
// is heard by key code on any device.
QList<BuzzerBinding> bindings(const QList<BuzzerKey> &keys, const DeviceLookup &lookup);

// "找不到第2队（乙）的抢答器“USB Buzzer”…", one line per missing device.
QString missingDevices(const QStringList &names, const QList<BuzzerKey> &keys, const DeviceLookup &lookup);

} // namespace BuzzerTeams
