/*
 * Changes the screens of Qt's offscreen platform at run time through the read and write entry
 * points that it exposes by name on its native interface. set() reads the current configuration
 * and keeps the first one it sees as the default for reset(). It then replaces the screen list,
 * writes the configuration back and compares QGuiApplication's screens with the request. Each
 * write runs the event loop once, so the screen changes arrive before the caller goes on.
 */
#include "OffscreenScreens.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QScreen>
#include <qpa/qplatformnativeinterface.h>

using namespace Qt::StringLiterals;

namespace {

// The offscreen platform's own entry points for its configuration; both
// take the native interface as their last argument.
using ReadConfiguration = QJsonObject (*)(QPlatformNativeInterface *);
using WriteConfiguration = void (*)(const QJsonObject &, QPlatformNativeInterface *);

QPlatformNativeInterface *nativeInterface()
{
    // Null on any other platform, which makes available() false.
    return QGuiApplication::platformName() == u"offscreen"_s ? QGuiApplication::platformNativeInterface() : nullptr;
}

QJsonObject &defaultConfiguration()
{
    // Empty until the first set(), so reset() does nothing before that.
    static QJsonObject configuration;
    return configuration;
}

void write(const QJsonObject &configuration)
{
    QPlatformNativeInterface *native = nativeInterface();
    auto writeFunction = reinterpret_cast<WriteConfiguration>(native->nativeResourceForIntegration("setConfiguration"));
    writeFunction(configuration, native);
    // The platform announces the changes as window system events.
    QCoreApplication::processEvents();
}

} // namespace

bool OffscreenScreens::available()
{
    QPlatformNativeInterface *native = nativeInterface();
    return native && native->nativeResourceForIntegration("setConfiguration")
        && native->nativeResourceForIntegration("configuration");
}

bool OffscreenScreens::set(const QList<Screen> &screens)
{
    if (!available())
        return false;
    QPlatformNativeInterface *native = nativeInterface();
    auto readFunction = reinterpret_cast<ReadConfiguration>(native->nativeResourceForIntegration("configuration"));
    QJsonObject configuration = readFunction(native);
    // Only the first set() stores the default, so later calls cannot replace the platform's own
    // setup with a changed one.
    if (defaultConfiguration().isEmpty())
        defaultConfiguration() = configuration;

    QJsonArray list;
    for (const Screen &screen : screens) {
        // Each screen gets 96 DPI and a device pixel ratio of 1, so logical and device pixels
        // coincide.
        list.append(
            QJsonObject { { u"name"_s, screen.name }, { u"x"_s, screen.geometry.x() }, { u"y"_s, screen.geometry.y() },
                { u"width"_s, screen.geometry.width() }, { u"height"_s, screen.geometry.height() },
                { u"logicalDpi"_s, 96 }, { u"logicalBaseDpi"_s, 96 }, { u"dpr"_s, 1 } });
    }
    configuration[u"screens"_s] = list;
    // Frameless windows have no frame, and the others must not get one either:
    // geometry() then is exactly where the window stands.
    configuration[u"windowFrameMargins"_s] = false;
    write(configuration);

    const QList<QScreen *> now = QGuiApplication::screens();
    // A different count, or any name or geometry that differs at the same position, counts as
    // failure.
    if (now.size() != screens.size())
        return false;
    for (qsizetype i = 0; i < now.size(); ++i) {
        if (now.at(i)->name() != screens.at(i).name || now.at(i)->geometry() != screens.at(i).geometry)
            return false;
    }
    return true;
}

void OffscreenScreens::reset()
{
    if (available() && !defaultConfiguration().isEmpty())
        write(defaultConfiguration());
}
