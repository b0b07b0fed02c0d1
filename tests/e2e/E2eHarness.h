#pragma once

#include "LineProcess.h"

#include <QList>
#include <QProcessEnvironment>
#include <QRect>
#include <QRegularExpression>
#include <QSize>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

// A private X server (Xvfb, 1280x1024 unless told otherwise) and the X clients of one end-to-end
// test: the program under test, a client that holds the input focus, clients
// that hold key grabs. Keys and clicks go through XTEST (xdotool), so the
// server's grabs and focus rules apply exactly as for a real keyboard.
// Everything started here ends when the harness is destroyed, also after a
// failed check; every wait is bounded.
//
//   E2eHarness x;
//   QString why;
//   QVERIFY2(x.start(&why), qPrintable(why));
//   LineProcess *app = x.startProgram(program, {}, folder);
//   const QString window = x.waitForWindow(u"^quizhost$"_s, E2eHarness::ByClass);
//   QVERIFY(!window.isEmpty());
//   LineProcess *other = x.startFocusClient();   // another application in front
//   QVERIFY(x.key(u"ctrl+c"_s));
//   QVERIFY(x.click(window, 507, 705));
//   QVERIFY(!x.waitForWindow(u"^错误$"_s).isEmpty());
class E2eHarness final
{
    Q_DISABLE_COPY_MOVE(E2eHarness)
public:
    enum Match { ByName, ByClass };
    enum Lock { CapsLock = 0x02, NumLock = 0x10 }; // their bits in Xvfb's modifier state

    E2eHarness();
    ~E2eHarness();

    // The tools that are not installed (scripts/install-deps.sh --tests installs them).
    static QStringList missingTools();

    // Starts Xvfb with one screen of this size on a free display and waits until it accepts clients.
    bool start(QString *why, const QSize &screenSize = QSize(1280, 1024));
    // Before start(): the server's monotonic clock runs this far ahead of the
    // tests' (its own time namespace, unshare -T), so its event times are not
    // the steady clock's milliseconds. Whether the system allows it: clockAheadPossible().
    void setClockAhead(int seconds) { m_clockAheadSeconds = seconds; }
    static bool clockAheadPossible();
    QString display() const { return m_display; }
    // The environment of every client: DISPLAY of this server, Qt on xcb, UTF-8 texts.
    QProcessEnvironment environment() const;

    // Starts a client; it ends with the harness, or earlier by stop().
    LineProcess *startProgram(
        const QString &program, const QStringList &arguments = {}, const QString &workingDirectory = {});
    // Ends every client started so far; the X server stays.
    void stopPrograms();

    // X window ids (decimal text) of the visible windows whose name (or class) matches the pattern.
    QStringList findWindows(const QString &pattern, Match match = ByName) const;
    // Those of a process, found by the process id it gives its windows (_NET_WM_PID).
    QStringList findWindowsOf(qint64 processId) const;
    // The first such window, waiting for it to appear; empty after the timeout.
    QString waitForWindow(const QString &pattern, Match match = ByName, int timeoutMs = 30000) const;
    bool waitForNoWindow(const QString &pattern, Match match = ByName, int timeoutMs = 20000) const;
    bool focusWindow(const QString &window) const;
    QString focusedWindow() const;

    // xdotool key names: "ctrl+c", "F1", "Return", several separated by blanks. No modifier
    // is cleared first: nothing else types on this server, and clearing would switch Caps Lock off.
    bool key(const QString &keys) const;
    bool keyDown(const QString &keys) const;
    // Types text into the focused window, one character every delayMs; Chinese
    // text needs 100 ms or more, or the program misses some of the remapped keys.
    bool typeText(const QString &text, int delayMs = 100) const;
    bool keyUp(const QString &keys) const;
    // A left click at a position inside a window.
    bool click(const QString &window, int x, int y) const;
    // Types text into the focused window, slowly enough for every character to arrive.
    bool type(const QString &text) const;

    // Where a window lies on the screen; empty when it cannot be asked.
    QRect windowGeometry(const QString &window) const;
    // A PNG picture of the window ("root": the whole screen), written to path (ImageMagick's import).
    bool screenshot(const QString &window, const QString &path) const;

    // Another application in front: a small window that takes the input focus and
    // reports the keys it receives ("press <keysym> <state>"). Null on failure.
    LineProcess *startFocusClient();
    // The focus client's line for a key it received: "press <keysym> <state>".
    static QRegularExpression focusClientPress(const QString &keysym);
    // A client holding these grabs ("ctrl+c", ...); its lines say "grab <keys> ok|refused".
    LineProcess *startGrabClient(const QStringList &combinations);
    // Whether another client could take all these grabs now; it lets go at once.
    bool canGrab(const QStringList &combinations) const;

    // The server's current modifier and lock state, or -1.
    int modifierState() const;
    // Switches a lock on or off and waits until the server's state shows it.
    bool setLock(Lock lock, bool on) const;

    // Output of every client, for the failure message.
    QString report() const;

private:
    bool xdotool(const QStringList &arguments, QString *output = nullptr) const;
    bool runHelper(const QStringList &arguments, QString *output = nullptr) const;

    std::unique_ptr<LineProcess> m_server;
    QString m_display;
    int m_clockAheadSeconds = 0;
    std::vector<std::unique_ptr<LineProcess>> m_clients;
};
