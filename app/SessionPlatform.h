#pragma once

#include <QByteArray>
#include <QProcessEnvironment>

// Which of Qt's window systems the program asks for: the session's own.
// Natively on Wayland: there the screens keep their names, the windows go
// full screen on their monitors, and XWayland would give nothing in return
// (its "system-wide" keys reach only X11 windows, and its keyboards are one
// device, so the keyboard buzzers are off there as well). X11 on X11.
namespace SessionPlatform {

// The value for QT_QPA_PLATFORM ("wayland;xcb": XWayland where the Wayland
// platform cannot start); empty where nothing is to be asked: the user
// asked for a platform, or there is no display to choose.
QByteArray choose(const QProcessEnvironment &environment);

} // namespace SessionPlatform
