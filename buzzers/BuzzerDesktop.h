#pragma once

#include <QString>
#include <QStringList>

// What a desktop lets keyboard buzzers do. Only an X server with XInput 2
// names the keyboard of every press. XWayland lists every physical keyboard
// as one device ("xwayland-keyboard:14") and hears only the keys that go to
// its own windows; a native Wayland client hears no other keyboard at all.
namespace BuzzerDesktop {

enum class Keyboards {
    Apart, // X11 with XInput 2: each press names its keyboard, whichever window has the focus
    ByKeyCode, // X11 without XInput 2: keys typed into the program's windows, by key code alone
    AllAsOne, // a Wayland desktop: the keyboards cannot be told apart, the buzzers are off
    None, // no window system to read keys from
};

struct Facts
{
    QString platform; // Qt's platform: "xcb", "wayland", "offscreen"
    bool rawKeys = false; // XInput 2 raw key events could be selected
    QStringList keyboards; // the names of the keyboards the X server lists
};

Keyboards keyboards(const Facts &facts);

// What does not work with keyboard buzzers, for the quiz master; empty where
// all does. `desktop` is XDG_CURRENT_DESKTOP ("GNOME", "KDE"): the X11
// session to choose at login is named as that desktop's login screen lists it.
QString problem(Keyboards keyboards, const QString &desktop);

} // namespace BuzzerDesktop
