#pragma once

#include "BuzzerKey.h"

#include <QList>
#include <QString>

#include <optional>

// One keyboard as the X server lists it.
struct KeyboardDevice
{
    int id = 0; // the XInput device id, valid while it stays plugged in
    QString name;
    QString identity; // DeviceIdentity; empty when the driver gives none
    bool operator==(const KeyboardDevice &) const = default;
};

// Which keyboard is each team's, as keyboards come and go. A team keeps the
// device it has by its id whatever else is plugged in or unplugged; a team
// whose device is gone is missing, and no other keyboard takes its place.
// A team without a device is matched to one when it appears: by its stored
// identity where it has one (then only by it), else by its label, the
// device's name with "#n" for the n-th of one name. Labels stay with their
// device while it is plugged in: a newcomer takes the lowest free number.
class BuzzerDevices final
{
public:
    // The keyboards plugged in now.
    void setDevices(const QList<KeyboardDevice> &devices);
    // The teams' stored keys in roster order; a team whose keyboard is the
    // same as before keeps its device.
    void setKeys(const QList<BuzzerKey> &keys);

    // The device of a team, or nothing: no buzzer, or its keyboard is missing.
    std::optional<int> deviceOf(int team) const;
    bool isMissing(int team) const;
    // The teams whose buzzers are on this device.
    QList<int> teamsOn(int device) const;

    bool isPresent(int device) const { return find(device) != nullptr; }
    // "USB Buzzer", "USB Buzzer#2"; empty for a device not plugged in.
    QString label(int device) const;
    QString identity(int device) const;
    // Plugged-in keyboards in id order, each with its label.
    QList<KeyboardDevice> devices() const;

private:
    struct Present
    {
        KeyboardDevice device;
        int number = 1; // the n of "name#n"
    };

    const Present *find(int device) const;
    QString labelOf(const Present &present) const;
    int freeNumber(const QString &name) const;
    bool isTakenByOther(int device, const BuzzerKey &key) const;
    std::optional<int> matchByIdentity(const BuzzerKey &key) const;
    std::optional<int> matchByLabel(const BuzzerKey &key) const;
    void match();

    QList<Present> m_present; // in id order
    QList<BuzzerKey> m_keys;
    QList<std::optional<int>> m_devices; // by team
};
