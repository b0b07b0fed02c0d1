/*
 * Runs a nested mutter compositor for end-to-end tests on top of the outer X server held in m_x.
 * start() first checks the tools, then starts the X server, a private session bus and the
 * compositor, in that order, each step needing the one before. The compositor's socket, its
 * XWayland key and the pictures all live in the temporary folder m_runtime, and every environment
 * handed out points XDG_RUNTIME_DIR at it. Clients started through startProgram() are owned in
 * m_clients. Keys and screenshots go through the compositor's window on the outer server, which is
 * found during startup and kept in m_compositorWindow.
 */
#include "WaylandSession.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QStandardPaths>
#include <QTest>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// Bound in milliseconds on each startup wait below: the socket and window, XWayland's display line
// and the first picture each get this much.
constexpr int compositorStartMs = 30000;
// Name of the compositor's Wayland socket, which it creates inside the runtime folder; clients
// find it through WAYLAND_DISPLAY.
const QString displayName = u"wayland-quizhost"_s;

QString waylandPlatformPlugin()
{
    // The Qt Wayland client plugin is looked for by file in Qt's own plugin folder; missingTools()
    // reports its absence under the package name qt6-wayland.
    return QLibraryInfo::path(QLibraryInfo::PluginsPath) + u"/platforms/libqwayland-generic.so"_s;
}

} // namespace

WaylandSession::WaylandSession() = default;

WaylandSession::~WaylandSession()
{
    // The report is printed before anything is stopped, while the processes still hold their
    // output.
    if (QTest::currentTestFailed())
        std::fprintf(stderr, "%s\n", qPrintable(report()));
    // Clients go first, then the compositor, then the bus; the outer X server in m_x goes later,
    // when the members themselves are destroyed.
    stopPrograms();
    m_compositor.reset();
    m_bus.reset();
}

QStringList WaylandSession::missingTools(bool xwayland)
{
    QStringList missing = E2eHarness::missingTools();
    for (const QString &tool : { u"mutter"_s, u"dbus-daemon"_s }) {
        if (QStandardPaths::findExecutable(tool).isEmpty())
            missing.append(tool);
    }
    // The lower-case name is what gets reported, not the executable's own name.
    if (xwayland && QStandardPaths::findExecutable(u"Xwayland"_s).isEmpty())
        missing.append(u"xwayland"_s);
    if (!QFileInfo::exists(waylandPlatformPlugin()))
        missing.append(u"qt6-wayland"_s);
    return missing;
}

bool WaylandSession::start(QString *why, const QSize &monitorSize, int monitors, bool xwayland)
{
    const QStringList missing = missingTools(xwayland);
    if (!missing.isEmpty()) {
        *why = u"not installed: "_s + missing.join(u", "_s) + u" (scripts/install-deps.sh --tests)"_s;
        return false;
    }
    if (!m_runtime.isValid()) {
        *why = u"no runtime folder: "_s + m_runtime.errorString();
        return false;
    }
    // The outer server holds the compositor's window of all monitors side by side.
    const QSize outer(qMax(1280, monitorSize.width() * monitors), qMax(1024, monitorSize.height()));
    // Short-circuit order: the bus starts only once the X server runs, and the compositor only
    // once both do; the step that fails fills why.
    return m_x.start(why, outer) && startBus(why) && startCompositor(why, monitorSize, monitors, xwayland);
}

// A bus of the session's own: the compositor takes its GNOME names there, and
// nothing reaches a desktop session this test may run in.
bool WaylandSession::startBus(QString *why)
{
    // Made before its start, so report() lists the bus even when the start fails.
    m_bus = std::make_unique<PrivateBus>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"XDG_RUNTIME_DIR"_s, m_runtime.path());
    return m_bus->start(why, environment);
}

bool WaylandSession::startCompositor(QString *why, const QSize &monitorSize, int monitors, bool xwayland)
{
    // Built on m_x's environment rather than the system one, since the compositor runs nested as a
    // client of the outer server.
    QProcessEnvironment environment = m_x.environment();
    environment.insert(u"XDG_RUNTIME_DIR"_s, m_runtime.path());
    environment.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, m_bus->address());
    // Dummy monitors all share one mode, e.g. "1024x768".
    environment.insert(u"MUTTER_DEBUG_NUM_DUMMY_MONITORS"_s, QString::number(monitors));
    environment.insert(
        u"MUTTER_DEBUG_DUMMY_MODE_SPECS"_s, u"%1x%2"_s.arg(monitorSize.width()).arg(monitorSize.height()));
    // Its settings stay in the runtime folder, not in the home of whoever runs the tests.
    environment.insert(u"GSETTINGS_BACKEND"_s, u"memory"_s);
    m_compositor = std::make_unique<LineProcess>(u"mutter"_s);
    // --nested makes mutter a window on the outer server; --no-x11, added below, keeps XWayland
    // off unless it was asked for.
    QStringList arguments { u"--nested"_s, u"--wayland"_s, u"--wayland-display"_s, displayName };
    if (!xwayland)
        arguments << u"--no-x11"_s;
    if (!m_compositor->start(u"mutter"_s, arguments, environment)) {
        *why = u"mutter does not start"_s;
        return false;
    }
    // Ready once it listens on its socket and shows its window on the outer server.
    const QString socket = QDir(m_runtime.path()).filePath(displayName);
    // The condition also turns true once mutter has exited, so a crash ends the wait at once; the
    // check after the wait tells the two cases apart.
    const bool ready = QTest::qWaitFor(
        [&] {
            if (!m_compositor->isRunning())
                return true;
            // It names its window in _NET_WM_NAME only, which xdotool's search by name misses.
            m_compositorWindow = m_x.findWindowsOf(m_compositor->processId()).value(0);
            return QFileInfo::exists(socket) && !m_compositorWindow.isEmpty();
        },
        compositorStartMs);
    if (!ready || !m_compositor->isRunning() || m_compositorWindow.isEmpty()) {
        *why = u"mutter does not accept clients\n"_s + m_compositor->report();
        return false;
    }
    // Its messages name XWayland's display once XWayland accepts clients.
    static const QRegularExpression x11Display(u"Using public X11 display (:\\d+)"_s);
    if (xwayland) {
        (void)QTest::qWaitFor(
            [&] {
                m_x11Display = x11Display.match(m_compositor->errorOutput()).captured(1);
                return !m_x11Display.isEmpty() || !m_compositor->isRunning();
            },
            compositorStartMs);
        if (m_x11Display.isEmpty()) {
            *why = u"mutter starts no XWayland\n"_s + m_compositor->report();
            return false;
        }
    }
    // Focus is given before the picture check, so keys typed by a test reach mutter from the
    // start.
    if (!focusCompositor()) {
        *why = u"mutter's window takes no keyboard focus"_s;
        return false;
    }
    // Its desktop drawn: a test may compare what a client draws with it.
    if (!QTest::qWaitFor([this] { return !picture().isNull(); }, compositorStartMs)) {
        *why = u"mutter's window cannot be pictured"_s;
        return false;
    }
    return true;
}

// No window manager on the outer server: the compositor's window is given the
// focus, so keys typed there reach the compositor.
bool WaylandSession::focusCompositor() const
{
    return m_x.focusWindow(m_compositorWindow);
}

QProcessEnvironment WaylandSession::environment() const
{
    // Built from the system environment, not the outer server's; DISPLAY and XAUTHORITY are
    // removed so a client of it sees no X display at all.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"WAYLAND_DISPLAY"_s, displayName);
    environment.insert(u"XDG_RUNTIME_DIR"_s, m_runtime.path());
    environment.insert(u"XDG_SESSION_TYPE"_s, u"wayland"_s);
    // Before start() there is no bus yet, and the address is left empty.
    environment.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, m_bus ? m_bus->address() : QString());
    environment.insert(u"QT_QPA_PLATFORM"_s, u"wayland"_s);
    environment.insert(u"LC_ALL"_s, u"C.UTF-8"_s);
    environment.remove(u"DISPLAY"_s);
    environment.remove(u"XAUTHORITY"_s);
    return environment;
}

QProcessEnvironment WaylandSession::x11Environment() const
{
    // Everything from environment() is kept, WAYLAND_DISPLAY included; DISPLAY and the Qt platform
    // are then overridden.
    QProcessEnvironment environment = this->environment();
    environment.insert(u"DISPLAY"_s, m_x11Display);
    // mutter keeps XWayland's key in the runtime folder.
    const QStringList keys
        = QDir(m_runtime.path()).entryList({ u".mutter-Xwaylandauth.*"_s }, QDir::Files | QDir::Hidden);
    // With no key file found, XAUTHORITY stays removed as environment() left it; with several, the
    // first one listed is taken.
    if (!keys.isEmpty())
        environment.insert(u"XAUTHORITY"_s, QDir(m_runtime.path()).filePath(keys.first()));
    environment.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
    return environment;
}

QStringList WaylandSession::x11WindowsOf(qint64 processId) const
{
    QProcess xdotool;
    // Runs against XWayland, not the outer server, through XWayland's DISPLAY and key.
    xdotool.setProcessEnvironment(x11Environment());
    xdotool.start(u"xdotool"_s, { u"search"_s, u"--onlyvisible"_s, u"--pid"_s, QString::number(processId) });
    // Bounded at ten seconds; a killed xdotool yields whatever it printed so far.
    if (!xdotool.waitForFinished(10000))
        xdotool.kill();
    // It ends with status 1 when nothing matches.
    return QString::fromUtf8(xdotool.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

LineProcess *WaylandSession::startProgram(const QString &program, const QStringList &arguments,
    const QString &workingDirectory, const QProcessEnvironment &environment)
{
    // The process is labelled by the program's file name alone, e.g. "quizhost" for a full path.
    auto process = std::make_unique<LineProcess>(QFileInfo(program).fileName());
    // An empty environment, the default, stands for this session's Wayland environment().
    if (!process->start(
            program, arguments, environment.isEmpty() ? this->environment() : environment, workingDirectory))
        return nullptr;
    m_clients.push_back(std::move(process));
    // The session keeps ownership; the pointer is valid until stopPrograms() or the session's end.
    return m_clients.back().get();
}

void WaylandSession::stopPrograms()
{
    // Popping from the back destroys the newest client first.
    while (!m_clients.empty())
        m_clients.pop_back();
}

bool WaylandSession::key(const QString &keys) const
{
    return m_x.key(keys);
}

bool WaylandSession::screenshot(const QString &path) const
{
    return m_x.screenshot(m_compositorWindow, path);
}

QImage WaylandSession::picture() const
{
    // One fixed file in the runtime folder serves every picture; it is removed first so that no
    // earlier picture is left there when QImage reads it.
    const QString path = QDir(m_runtime.path()).filePath(u"picture.png"_s);
    QFile::remove(path);
    return screenshot(path) ? QImage(path) : QImage();
}

QColor WaylandSession::middleColour() const
{
    const QImage now = picture();
    // Example: a 2048 × 1024 picture gives the pixel at (1024, 512).
    return now.isNull() ? QColor() : now.pixelColor(now.width() / 2, now.height() / 2);
}

bool WaylandSession::waitForFrame(const QColor &desktop, const LineProcess &client, int timeoutMs) const
{
    QColor previous;
    // previous starts invalid, so the first poll never counts; a frame is shown only once two
    // polls in a row agree on a colour that is valid and not the desktop's.
    const auto frameShown = [&] {
        const QColor now = middleColour();
        const bool shown = now.isValid() && now != desktop && now == previous;
        previous = now;
        return shown;
    };
    // qWaitFor also ends early when the client exits; the trailing isRunning() makes that case
    // false as well.
    return QTest::qWaitFor([&] { return !client.isRunning() || frameShown(); }, timeoutMs) && client.isRunning();
}

QString WaylandSession::report() const
{
    // Clients come first, then the compositor and the bus, each only if it was created.
    QString text = u"Wayland session "_s + displayName + u" in "_s + m_runtime.path() + u'\n';
    for (const auto &client : m_clients)
        text += client->report() + u'\n';
    if (m_compositor)
        text += m_compositor->report() + u'\n';
    if (m_bus)
        text += m_bus->report() + u'\n';
    return text;
}
