#pragma once

#include <QString>
#include <QStringList>

// The screen that the "screen" setting names: its number in the desktop's
// order counted from 1, or its output name ("HDMI-1", any case). Returns the
// index into `names`, or `primary` when the setting is empty or names no screen.
int chooseScreen(const QString &setting, const QStringList &names, int primary);

// Where the host window goes, from the "host_screen" setting: none when the
// setting is empty or names the contest screen's own screen (the hall must
// never see it); a screen it fills; or an ordinary window for "window" and
// for a name or number that no screen has (yet).
struct HostScreenChoice
{
    enum class Kind { None, Window, Screen };
    Kind kind = Kind::None;
    int index = -1; // into the names, for Kind::Screen
    bool operator==(const HostScreenChoice &) const = default;
};

HostScreenChoice chooseHostScreen(const QString &setting, const QStringList &names, int contestScreen);
