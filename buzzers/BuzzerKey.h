#pragma once

#include <QString>
#include <QtGlobal>

// A team's buzzer as it is stored: the keyboard device by its XInput name,
// the key's X key code, and where the system offers one, a property that
// tells this very keyboard from others of its name (DeviceIdentity). Two
// devices with the same name are also told apart by their place among the
// devices of that name ("USB Buzzer#2"): the last resort when there is no
// such property.
struct BuzzerKey
{
    QString device;
    quint32 keycode = 0;
    QString identity; // "by-path:…" or "product:…"; empty when the device has none

    bool isSet() const { return keycode != 0; }
    bool operator==(const BuzzerKey &) const = default;
    // The same key on the same keyboard, however each was stored.
    bool isSameButton(const BuzzerKey &other) const;

    // "38,Virtual core XTEST keyboard", "38,USB Buzzer#2,by-path:…"; the empty text for no buzzer.
    QString toText() const;
    // Anything that is not a key code followed by a comma reads as no buzzer.
    static BuzzerKey fromText(const QString &text);
};
