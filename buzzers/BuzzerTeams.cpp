/*
 * Derives the board's per-team bindings, and the status text for unplugged buzzer keyboards, from
 * the stored keys.
 */
#include "BuzzerTeams.h"

#include "BuzzerDevices.h"

using namespace Qt::StringLiterals;

QList<BuzzerBinding> BuzzerTeams::bindings(const QList<BuzzerKey> &keys, const BuzzerDevices *devices)
{
    QList<BuzzerBinding> bindings;
    for (int team = 0; team < keys.size(); ++team) {
        const BuzzerKey &key = keys.at(team);
        // With no device list, or for an unset key, the binding takes its key code from any
        // device; a set key whose device deviceOf cannot give gets noDevice.
        int device = BuzzerBinding::anyDevice;
        if (devices && key.isSet())
            device = devices->deviceOf(team).value_or(BuzzerBinding::noDevice);
        bindings.append({ device, key.keycode });
    }
    return bindings;
}

QString BuzzerTeams::missingDevices(
    const QStringList &names, const QList<BuzzerKey> &keys, const BuzzerDevices &devices)
{
    QStringList lines;
    for (int team = 0; team < keys.size() && team < names.size(); ++team) {
        if (devices.isMissing(team)) {
            lines << u"找不到第%1队（%2）的抢答器“%3”：插回后自动恢复，在此之前该队不能抢答。"_s.arg(team + 1).arg(
                names.at(team), keys.at(team).device);
        }
    }
    return lines.join(u'\n');
}
