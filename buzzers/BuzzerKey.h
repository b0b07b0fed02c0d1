#pragma once

#include <QString>
#include <QtGlobal>

// A team's buzzer as it is stored: the keyboard device by its XInput name and
// the key's X key code. Two devices with the same name are told apart by
// their place among the devices of that name ("USB Buzzer#2").
struct BuzzerKey
{
    QString device;
    quint32 keycode = 0;

    bool isSet() const { return keycode != 0; }
    bool operator==(const BuzzerKey &) const = default;

    // "38,Virtual core XTEST keyboard"; the empty text for no buzzer.
    QString toText() const;
    // Anything that is not a key code followed by a comma reads as no buzzer.
    static BuzzerKey fromText(const QString &text);
};
