#include "BuzzerTeams.h"

using namespace Qt::StringLiterals;

QList<BuzzerBinding> BuzzerTeams::bindings(const QList<BuzzerKey> &keys, const DeviceLookup &lookup)
{
    QList<BuzzerBinding> bindings;
    for (const BuzzerKey &key : keys) {
        const std::optional<int> device = key.isSet() ? lookup(key.device) : std::nullopt;
        bindings.append({ device.value_or(BuzzerBinding::anyDevice), key.keycode });
    }
    return bindings;
}

QString BuzzerTeams::missingDevices(const QStringList &names, const QList<BuzzerKey> &keys, const DeviceLookup &lookup)
{
    QStringList lines;
    for (int team = 0; team < keys.size() && team < names.size(); ++team) {
        const BuzzerKey &key = keys.at(team);
        if (key.isSet() && !lookup(key.device)) {
            lines << u"找不到第%1队（%2）的抢答器“%3”：该队的键暂时不分键盘，按键码识别。"_s.arg(team + 1).arg(
                names.at(team), key.device);
        }
    }
    return lines.join(u'\n');
}
