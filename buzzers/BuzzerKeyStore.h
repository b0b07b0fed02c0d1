#pragma once

#include "BuzzerKey.h"
#include "Outcome.h"

#include <QList>

// The teams' buzzers in "font.ini", section "buzzers": "team1" for the first
// team of the roster, and so on; an empty value means no buzzer.
namespace BuzzerKeyStore {

QList<BuzzerKey> load(int teamCount);
// team counts from 0.
Outcome store(int team, const BuzzerKey &key);

} // namespace BuzzerKeyStore
