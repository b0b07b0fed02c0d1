#pragma once

#include "E2eHarness.h"
#include "LineProcess.h"
#include "PrivateBus.h"

#include <QColor>
#include <QImage>
#include <QProcessEnvironment>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <vector>

// A Wayland session for end-to-end tests, as Debian's GNOME starts one: the
// GNOME compositor (mutter) nested in a private Xvfb, on a private session bus
// and runtime folder, with dummy monitors and, where asked for, XWayland. The
// programs under test are its native Wayland clients, with no X display at
// all, or X11 clients of its XWayland. Keys typed on the outer X server
// (xdotool) reach the client the compositor focused.
// Everything started here ends when the session is destroyed, also after a
// failed check; every wait is bounded.
//
//   WaylandSession session;
//   QString why;
//   QVERIFY2(session.start(&why), qPrintable(why));
//   LineProcess *app = session.startProgram(program, {}, folder);
//   QVERIFY(session.key(u"F1"_s));
class WaylandSession final
{
    Q_DISABLE_COPY_MOVE(WaylandSession)
public:
    WaylandSession();
    ~WaylandSession();

    // The tools and the Qt platform plugin that are not installed, XWayland too where asked.
    static QStringList missingTools(bool xwayland = false);

    // Starts the outer X server, the session bus and the compositor with
    // `monitors` dummy monitors of this size side by side, and waits until the
    // compositor accepts clients.
    bool start(QString *why, const QSize &monitorSize = QSize(1024, 768), int monitors = 1, bool xwayland = false);

    // The environment of a Wayland client of this session: its display,
    // runtime folder and bus, Qt on its Wayland platform, no DISPLAY.
    QProcessEnvironment environment() const;
    // That of an X11 client of its XWayland (start() with xwayland): DISPLAY
    // and XAUTHORITY of XWayland, Qt on X11, WAYLAND_DISPLAY kept as a
    // Wayland desktop's programs have it.
    QProcessEnvironment x11Environment() const;
    // The visible X11 windows of a process on XWayland.
    QStringList x11WindowsOf(qint64 processId) const;

    // Starts a client (in environment(), unless given another); it ends with
    // the session, or earlier by stop().
    LineProcess *startProgram(const QString &program, const QStringList &arguments = {},
        const QString &workingDirectory = {}, const QProcessEnvironment &environment = {});
    void stopPrograms();

    // xdotool key names on the outer server ("F1", "ctrl+c"): the compositor
    // passes them on to its focused client.
    bool key(const QString &keys) const;
    // A PNG picture of what the compositor shows (its window on the outer server).
    bool screenshot(const QString &path) const;
    // The same as an image; null when it cannot be taken.
    QImage picture() const;
    // The colour in the middle of that picture; invalid when none can be taken.
    QColor middleColour() const;
    // Waits until a client's frame covers the middle of the picture: no
    // longer the desktop's colour there, and the same in two pictures in a
    // row. False when the client ends first, or after timeoutMs.
    bool waitForFrame(const QColor &desktop, const LineProcess &client, int timeoutMs) const;

    // Output of the compositor and of every client, for the failure message.
    QString report() const;

private:
    bool startBus(QString *why);
    bool startCompositor(QString *why, const QSize &monitorSize, int monitors, bool xwayland);
    bool focusCompositor() const;

    // Destroyed in reverse: the clients first, the outer X server last.
    E2eHarness m_x;
    QTemporaryDir m_runtime;
    std::unique_ptr<PrivateBus> m_bus;
    std::unique_ptr<LineProcess> m_compositor;
    QString m_compositorWindow; // its window on the outer X server
    QString m_x11Display; // XWayland's, ":0"; empty without XWayland
    std::vector<std::unique_ptr<LineProcess>> m_clients;
};
