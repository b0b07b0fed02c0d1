#include "BuzzerKey.h"

using namespace Qt::StringLiterals;

QString BuzzerKey::toText() const
{
    return isSet() ? QString::number(keycode) + u',' + device : QString();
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
    return { text.mid(comma + 1), code };
}
