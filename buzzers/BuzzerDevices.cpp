#include "BuzzerDevices.h"

#include "DeviceIdentity.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// "USB Buzzer#2" belongs to devices named "USB Buzzer".
bool labelHasName(const QString &label, const QString &name)
{
    return label == name || (label.startsWith(name) && label.mid(name.size()).startsWith(u'#'));
}

bool sameKeyboard(const BuzzerKey &a, const BuzzerKey &b)
{
    return a.device == b.device && a.identity == b.identity;
}

// Keys that may name one keyboard: the same label, and no identities that
// differ (a key stored before identities were kept has none).
bool mayShareKeyboard(const BuzzerKey &a, const BuzzerKey &b)
{
    return a.device == b.device && (a.identity.isEmpty() || b.identity.isEmpty() || a.identity == b.identity);
}

} // namespace

void BuzzerDevices::setDevices(const QList<KeyboardDevice> &devices)
{
    QList<KeyboardDevice> sorted = devices;
    std::sort(sorted.begin(), sorted.end(), [](const auto &a, const auto &b) { return a.id < b.id; });

    // Those that stayed keep their numbers; an id that now names another
    // keyboard is a new device.
    QList<Present> kept;
    for (const Present &present : std::as_const(m_present)) {
        if (std::find(sorted.cbegin(), sorted.cend(), present.device) != sorted.cend())
            kept.append(present);
    }
    m_present = kept;
    for (std::optional<int> &device : m_devices) {
        if (device && !find(*device))
            device.reset();
    }
    for (const KeyboardDevice &device : std::as_const(sorted)) {
        if (find(device.id))
            continue;
        const Present added { device, freeNumber(device.name) };
        const auto at = std::upper_bound(m_present.begin(), m_present.end(), added,
            [](const Present &a, const Present &b) { return a.device.id < b.device.id; });
        m_present.insert(at, added);
    }
    match();
}

void BuzzerDevices::setKeys(const QList<BuzzerKey> &keys)
{
    QList<std::optional<int>> devices(keys.size());
    for (qsizetype team = 0; team < keys.size() && team < m_keys.size(); ++team) {
        if (keys.at(team).isSet() && sameKeyboard(keys.at(team), m_keys.at(team)))
            devices[team] = m_devices.at(team);
    }
    m_keys = keys;
    m_devices = devices;
    match();
}

std::optional<int> BuzzerDevices::deviceOf(int team) const
{
    return team >= 0 && team < m_devices.size() ? m_devices.at(team) : std::nullopt;
}

bool BuzzerDevices::isMissing(int team) const
{
    return team >= 0 && team < m_keys.size() && m_keys.at(team).isSet() && !m_devices.at(team);
}

QList<int> BuzzerDevices::teamsOn(int device) const
{
    QList<int> teams;
    for (int team = 0; team < m_devices.size(); ++team) {
        if (m_devices.at(team) == device)
            teams.append(team);
    }
    return teams;
}

QString BuzzerDevices::label(int device) const
{
    const Present *present = find(device);
    return present ? labelOf(*present) : QString();
}

QString BuzzerDevices::identity(int device) const
{
    const Present *present = find(device);
    return present ? present->device.identity : QString();
}

QList<KeyboardDevice> BuzzerDevices::devices() const
{
    QList<KeyboardDevice> devices;
    for (const Present &present : m_present)
        devices.append({ present.device.id, labelOf(present), present.device.identity });
    return devices;
}

const BuzzerDevices::Present *BuzzerDevices::find(int device) const
{
    for (const Present &present : m_present) {
        if (present.device.id == device)
            return &present;
    }
    return nullptr;
}

QString BuzzerDevices::labelOf(const Present &present) const
{
    return present.number == 1 ? present.device.name : present.device.name + u'#' + QString::number(present.number);
}

int BuzzerDevices::freeNumber(const QString &name) const
{
    for (int number = 1;; ++number) {
        const bool used = std::any_of(m_present.cbegin(), m_present.cend(),
            [&](const Present &p) { return p.device.name == name && p.number == number; });
        if (!used)
            return number;
    }
}

// A device already holds a team whose keyboard was stored as another one.
bool BuzzerDevices::isTakenByOther(int device, const BuzzerKey &key) const
{
    for (int team = 0; team < m_devices.size(); ++team) {
        if (m_devices.at(team) == device && !mayShareKeyboard(m_keys.at(team), key))
            return true;
    }
    return false;
}

// The one plugged-in keyboard of the key's name with its identity; among
// several of one model, the one with the key's label.
std::optional<int> BuzzerDevices::matchByIdentity(const BuzzerKey &key) const
{
    QList<const Present *> candidates;
    for (const Present &present : m_present) {
        if (present.device.identity == key.identity && labelHasName(key.device, present.device.name))
            candidates.append(&present);
    }
    if (candidates.size() == 1 && !isTakenByOther(candidates.first()->device.id, key))
        return candidates.first()->device.id;
    for (const Present *present : std::as_const(candidates)) {
        if (labelOf(*present) == key.device && !isTakenByOther(present->device.id, key))
            return present->device.id;
    }
    return std::nullopt;
}

std::optional<int> BuzzerDevices::matchByLabel(const BuzzerKey &key) const
{
    for (const Present &present : m_present) {
        if (labelOf(present) == key.device && !isTakenByOther(present.device.id, key))
            return present.device.id;
    }
    return std::nullopt;
}

// Teams with an identity first, so that a keyboard found by its identity is
// not given to a team that only knows a label.
void BuzzerDevices::match()
{
    for (const bool byIdentity : { true, false }) {
        for (int team = 0; team < m_keys.size(); ++team) {
            const BuzzerKey &key = m_keys.at(team);
            if (!key.isSet() || m_devices.at(team) || key.identity.isEmpty() != !byIdentity)
                continue;
            m_devices[team] = byIdentity ? matchByIdentity(key) : matchByLabel(key);
        }
    }
}
