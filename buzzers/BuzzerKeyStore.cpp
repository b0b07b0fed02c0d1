/*
 * Reads and writes each team's buzzer as one text value per team in the buzzers section,
 * converting with BuzzerKey's text form both ways.
 */
#include "BuzzerKeyStore.h"

#include "Settings.h"

using namespace Qt::StringLiterals;

namespace {

const QString section = u"buzzers"_s;

QString keyName(int team)
{
    // Team 0 is stored under "team1".
    return u"team"_s + QString::number(team + 1);
}

} // namespace

QList<BuzzerKey> BuzzerKeyStore::load(int teamCount)
{
    QList<BuzzerKey> keys;
    for (int team = 0; team < teamCount; ++team)
        keys.append(BuzzerKey::fromText(readSectionSetting(section, keyName(team))));
    return keys;
}

Outcome BuzzerKeyStore::store(int team, const BuzzerKey &key)
{
    return writeSectionSettings(section, { { keyName(team), key.toText() } });
}
