/*
 * Turns what the platform and the X server report into one of four keyboard capabilities, and that
 * into a message for the quiz master.
 */
#include "BuzzerDesktop.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// XWayland names its devices after itself, whichever compositor runs it.
bool isXWaylandDevice(const QString &name)
{
    return name.startsWith(u"xwayland-"_s, Qt::CaseInsensitive);
}

QString x11Session(const QString &desktop)
{
    // Any desktop string that mentions KDE gets the Plasma session name; all others get the GNOME
    // one.
    return desktop.contains(u"KDE"_s, Qt::CaseInsensitive) ? u"Plasma (X11)"_s : u"GNOME on Xorg"_s;
}

} // namespace

BuzzerDesktop::Keyboards BuzzerDesktop::keyboards(const Facts &facts)
{
    if (facts.platform.startsWith(u"wayland"_s))
        return Keyboards::AllAsOne;
    if (facts.platform != u"xcb"_s)
        return Keyboards::None;
    // An xcb platform whose keyboards carry XWayland names is X11 running on Wayland, so it is
    // treated like Wayland.
    if (std::any_of(facts.keyboards.cbegin(), facts.keyboards.cend(), isXWaylandDevice))
        return Keyboards::AllAsOne;
    return facts.rawKeys ? Keyboards::Apart : Keyboards::ByKeyCode;
}

QString BuzzerDesktop::problem(Keyboards keyboards, const QString &desktop)
{
    switch (keyboards) {
    case Keyboards::Apart:
        return {};
    case Keyboards::ByKeyCode:
        return u"X 服务器没有 XInput 2：抢答键只在本程序的窗口有焦点时起作用，并且不分键盘，只按键码识别。"_s;
    case Keyboards::AllAsOne:
        return u"这个桌面分不清各个键盘：键盘抢答器需要 X11 会话（登录时选“%1”），或改用手机抢答。"_s.arg(
            x11Session(desktop));
    case Keyboards::None:
        break;
    }
    return u"抢答器只能在 X11 桌面上使用：现在的桌面上抢答键不起作用。"_s;
}
