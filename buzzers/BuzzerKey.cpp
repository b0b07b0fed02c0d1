#include "BuzzerKey.h"

#include "DeviceIdentity.h"

using namespace Qt::StringLiterals;

bool BuzzerKey::isSameButton(const BuzzerKey &other) const
{
    if (keycode != other.keycode)
        return false;
    if (!identity.isEmpty() && !other.identity.isEmpty() && DeviceIdentity::isUnique(identity))
        return identity == other.identity;
    return device == other.device;
}

QString BuzzerKey::toText() const
{
    if (!isSet())
        return {};
    QString text = QString::number(keycode) + u',' + device;
    if (!identity.isEmpty())
        text += u',' + identity;
    return text;
}

BuzzerKey BuzzerKey::fromText(const QString &text)
{
    const qsizetype comma = text.indexOf(u',');
    if (comma < 0)
        return {};
    bool ok = false;
    const uint code = text.left(comma).trimmed().toUInt(&ok);
    // X key codes run from 8 to 255.
    if (!ok || code < 8 || code > 255)
        return {};
    // The identity, when there is one, follows the name after one more comma.
    // A name may hold commas itself, but none followed by an identity's prefix.
    QString device = text.mid(comma + 1);
    QString identity;
    if (const qsizetype at = DeviceIdentity::findInText(device); at >= 0) {
        identity = device.mid(at + 1);
        device.truncate(at);
    }
    return { device, code, identity };
}
