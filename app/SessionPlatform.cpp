#include "SessionPlatform.h"

using namespace Qt::StringLiterals;

QByteArray SessionPlatform::choose(const QProcessEnvironment &environment)
{
    const auto isSet = [&](const QString &name) { return !environment.value(name).isEmpty(); };
    if (isSet(u"QT_QPA_PLATFORM"_s))
        return {};
    // Qt itself would take X11 whenever DISPLAY is set, also in a Wayland session.
    if (isSet(u"WAYLAND_DISPLAY"_s))
        return isSet(u"DISPLAY"_s) ? "wayland;xcb" : "wayland";
    if (isSet(u"DISPLAY"_s))
        return "xcb";
    return {};
}
