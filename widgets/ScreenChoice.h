#pragma once

#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

// What the desktop tells about one screen, in the desktop's order: its output
// (connector) name, where the monitor reports them its maker, model and
// serial number, and its place on the desktop.
struct ScreenDescription
{
    QString name;
    QString manufacturer = {};
    QString model = {};
    QString serial = {};
    QRect geometry = {};
};

// The screen that the "screen" setting names, any case, blanks around it
// ignored: its number in the desktop's order counted from 1 ("2"); its output
// name ("HDMI-1"); its serial number; its model, alone or after its maker
// ("U2415", "DELL U2415": the first screen of that model); or model and
// serial joined by a colon ("U2415:7MT0184S1234") for two monitors of one
// model. Returns the index into `screens`, or `primary` when the setting is
// empty or names no screen there is.
int chooseScreen(const QString &setting, const QList<ScreenDescription> &screens, int primary);

// Where the host window goes, from the "host_screen" setting: none when the
// setting is empty or names the contest screen's own screen (the hall must
// never see it); a screen it fills; or an ordinary window for "window" and
// for a setting that names no screen there is (yet).
struct HostScreenChoice
{
    enum class Kind { None, Window, Screen };
    Kind kind = Kind::None;
    int index = -1; // into the screens, for Kind::Screen
    bool operator==(const HostScreenChoice &) const = default;
};

HostScreenChoice chooseHostScreen(const QString &setting, const QList<ScreenDescription> &screens, int contestScreen);
