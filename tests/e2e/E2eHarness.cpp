/*
 * Gives end-to-end tests a private Xvfb display and tools to drive it. start must succeed first:
 * it sets the display name that environment passes to every program and tool. The server can run
 * under unshare with its monotonic clock moved ahead. Programs started with startProgram are owned
 * in m_clients and stopped newest first. Short tools run to completion with a timeout: xdotool for
 * keys, mouse and window lookup; the helper client for grabs and modifier state; ImageMagick's
 * import for screenshots. When the current test has failed, the destructor prints every process's
 * report.
 */
#include "E2eHarness.h"

#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <csignal>
#include <cstdio>
#include <sys/prctl.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int serverStartMs = 20000;
constexpr int toolMs = 15000;
constexpr int clientReadyMs = 20000;

QString helperProgram()
{
    // The helper's path comes from the QUIZHOST_E2E_XCLIENT macro, which must expand to a string
    // literal for QStringLiteral.
    return QStringLiteral(QUIZHOST_E2E_XCLIENT);
}

// Runs a short-lived tool to its end; false when it fails or overruns.
bool runTool(
    const QString &program, const QStringList &arguments, const QProcessEnvironment &environment, QString *output)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    // Runs in the child: the kernel sends it SIGKILL if the test process dies, so no tool outlives
    // the test.
    process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    process.start(program, arguments);
    // On timeout the process is killed, then waited for again so it is reaped before the QProcess
    // is destroyed.
    if (!process.waitForFinished(toolMs)) {
        process.kill();
        process.waitForFinished(toolMs);
        return false;
    }
    // Output is read only for a tool that finished in time, trimmed of its final line break.
    if (output)
        *output = QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    // A crash or a nonzero exit code is failure even when output was read.
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

} // namespace

E2eHarness::E2eHarness() = default;

E2eHarness::~E2eHarness()
{
    // Printed before the programs stop, while their LineProcess reports still exist.
    if (QTest::currentTestFailed())
        std::fprintf(stderr, "%s\n", qPrintable(report()));
    stopPrograms();
    // The server goes last, after every client that was connected to it.
    m_server.reset();
}

QStringList E2eHarness::missingTools()
{
    QStringList missing;
    for (const QString &tool : { u"Xvfb"_s, u"xdotool"_s }) {
        if (QStandardPaths::findExecutable(tool).isEmpty())
            missing.append(tool);
    }
    return missing;
}

bool E2eHarness::clockAheadPossible()
{
    // False when unshare is missing, lacks the rights to create a time namespace, or cannot offset
    // the monotonic clock.
    return runTool(u"unshare"_s, { u"--time"_s, u"--monotonic=1"_s, u"true"_s },
        QProcessEnvironment::systemEnvironment(), nullptr);
}

bool E2eHarness::start(QString *why, const QSize &screenSize)
{
    const QStringList missing = missingTools();
    if (!missing.isEmpty()) {
        *why = u"not installed: "_s + missing.join(u", "_s) + u" (scripts/install-deps.sh --tests)"_s;
        return false;
    }
    // With -displayfd the server picks a free display itself and writes its number
    // once it accepts connections.
    m_server = std::make_unique<LineProcess>(u"Xvfb"_s);
    // Width, height and 24-bit depth; for example 1280x720 gives "1280x720x24".
    const QString screen = u"%1x%2x24"_s.arg(screenSize.width()).arg(screenSize.height());
    // -displayfd 1 makes Xvfb write its display number to standard output, where LineProcess reads
    // it; -noreset keeps the server from resetting when its last client leaves.
    const QStringList arguments { u"-displayfd"_s, u"1"_s, u"-screen"_s, u"0"_s, screen, u"-nolisten"_s, u"tcp"_s,
        u"-noreset"_s };
    // unshare execs the server in the new time namespace: it stays the process stopped at the end.
    const bool started = m_clockAheadSeconds == 0
        ? m_server->start(u"Xvfb"_s, arguments, QProcessEnvironment::systemEnvironment())
        : m_server->start(u"unshare"_s,
            QStringList { u"--time"_s, u"--monotonic=%1"_s.arg(m_clockAheadSeconds), u"Xvfb"_s } + arguments,
            QProcessEnvironment::systemEnvironment());
    if (!started) {
        *why = u"Xvfb does not start"_s;
        return false;
    }
    static const QRegularExpression number(u"^(\\d+)$"_s);
    // A negative result means no such line came within serverStartMs.
    if (m_server->waitForLine(number, serverStartMs) < 0) {
        *why = u"Xvfb gave no display number\n"_s + m_server->report();
        return false;
    }
    // A line "57" becomes the display name ":57".
    m_display = u":"_s + m_server->captured(number);
    return true;
}

QProcessEnvironment E2eHarness::environment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"DISPLAY"_s, m_display);
    environment.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
    environment.insert(u"LC_ALL"_s, u"C.UTF-8"_s);
    // An X11 session, also when the tests run inside a Wayland desktop.
    environment.remove(u"WAYLAND_DISPLAY"_s);
    environment.remove(u"XDG_SESSION_TYPE"_s);
    environment.remove(u"XAUTHORITY"_s); // the private server has no access control
    return environment;
}

LineProcess *E2eHarness::startProgram(
    const QString &program, const QStringList &arguments, const QString &workingDirectory)
{
    auto process = std::make_unique<LineProcess>(QFileInfo(program).fileName());
    // Returns null when the program does not start; otherwise the pointer stays valid until
    // stopPrograms, since m_clients owns the process.
    if (!process->start(program, arguments, environment(), workingDirectory))
        return nullptr;
    m_clients.push_back(std::move(process));
    return m_clients.back().get();
}

void E2eHarness::stopPrograms()
{
    // The last started first: a program may still talk to a client started before it.
    while (!m_clients.empty())
        m_clients.pop_back();
}

bool E2eHarness::xdotool(const QStringList &arguments, QString *output) const
{
    return runTool(u"xdotool"_s, arguments, environment(), output);
}

bool E2eHarness::runHelper(const QStringList &arguments, QString *output) const
{
    return runTool(helperProgram(), arguments, environment(), output);
}

QStringList E2eHarness::findWindows(const QString &pattern, Match match) const
{
    QString output;
    // xdotool ends with status 1 when nothing matches.
    xdotool({ u"search"_s, u"--onlyvisible"_s, match == ByName ? u"--name"_s : u"--class"_s, pattern }, &output);
    return output.split(u'\n', Qt::SkipEmptyParts);
}

QStringList E2eHarness::findWindowsOf(qint64 processId) const
{
    QString output;
    xdotool({ u"search"_s, u"--onlyvisible"_s, u"--pid"_s, QString::number(processId) }, &output);
    return output.split(u'\n', Qt::SkipEmptyParts);
}

QString E2eHarness::waitForWindow(const QString &pattern, Match match, int timeoutMs) const
{
    QStringList found;
    (void)QTest::qWaitFor(
        [&] {
            // Polled by qWaitFor until a window appears or timeoutMs passes; value(0) then gives
            // an empty id when none did.
            found = findWindows(pattern, match);
            return !found.isEmpty();
        },
        timeoutMs);
    return found.value(0);
}

bool E2eHarness::waitForNoWindow(const QString &pattern, Match match, int timeoutMs) const
{
    return QTest::qWaitFor([&] { return findWindows(pattern, match).isEmpty(); }, timeoutMs);
}

bool E2eHarness::focusWindow(const QString &window) const
{
    // Without a window manager the focus is set directly on the window.
    return xdotool({ u"windowfocus"_s, u"--sync"_s, window });
}

QString E2eHarness::focusedWindow() const
{
    QString output;
    xdotool({ u"getwindowfocus"_s }, &output);
    return output;
}

bool E2eHarness::key(const QString &keys) const
{
    // Space-separated names become separate keystrokes, such as "ctrl+a Return", sent 30 ms apart.
    return xdotool(QStringList { u"key"_s, u"--delay"_s, u"30"_s } + keys.split(u' ', Qt::SkipEmptyParts));
}

bool E2eHarness::typeText(const QString &text, int delayMs) const
{
    // The "--" keeps a text starting with '-' from being read as an xdotool option.
    return xdotool({ u"type"_s, u"--delay"_s, QString::number(delayMs), u"--"_s, text });
}

bool E2eHarness::keyDown(const QString &keys) const
{
    return xdotool(QStringList { u"keydown"_s } + keys.split(u' ', Qt::SkipEmptyParts));
}

bool E2eHarness::keyUp(const QString &keys) const
{
    return xdotool(QStringList { u"keyup"_s } + keys.split(u' ', Qt::SkipEmptyParts));
}

bool E2eHarness::click(const QString &window, int x, int y) const
{
    return xdotool(
        { u"mousemove"_s, u"--window"_s, window, QString::number(x), QString::number(y), u"click"_s, u"1"_s });
}

bool E2eHarness::type(const QString &text) const
{
    // Unlike typeText, this uses a fixed 120 ms delay and no "--" separator.
    return xdotool({ u"type"_s, u"--delay"_s, u"120"_s, text });
}

QRect E2eHarness::windowGeometry(const QString &window) const
{
    QString output;
    // --shell prints KEY=VALUE lines; a key that is missing leaves its field at 0, and a failed
    // call gives an empty rectangle.
    if (!xdotool({ u"getwindowgeometry"_s, u"--shell"_s, window }, &output))
        return {};
    QHash<QString, int> values;
    for (const QString &line : output.split(u'\n')) {
        // equals > 0 skips lines without '=' and lines that start with it.
        const qsizetype equals = line.indexOf(u'=');
        if (equals > 0)
            values.insert(line.left(equals), line.mid(equals + 1).toInt());
    }
    return { values.value(u"X"_s), values.value(u"Y"_s), values.value(u"WIDTH"_s), values.value(u"HEIGHT"_s) };
}

bool E2eHarness::screenshot(const QString &window, const QString &path) const
{
    return runTool(u"import"_s, { u"-window"_s, window, path }, environment(), nullptr);
}

QRegularExpression E2eHarness::focusClientPress(const QString &keysym)
{
    // Matches the focus client's line for one key press, such as "press a 0x2a".
    return QRegularExpression(u"^press "_s + keysym + u" 0x[0-9a-f]+$"_s);
}

LineProcess *E2eHarness::startFocusClient()
{
    // Null when the helper does not start or prints no "ready" within clientReadyMs; a helper that
    // started stays in m_clients either way.
    LineProcess *client = startProgram(helperProgram(), { u"--focus"_s });
    if (!client || client->waitForLine(QRegularExpression(u"^ready$"_s), clientReadyMs) < 0)
        return nullptr;
    return client;
}

LineProcess *E2eHarness::startGrabClient(const QStringList &combinations)
{
    QStringList arguments;
    for (const QString &combination : combinations)
        arguments << u"--grab"_s << combination;
    LineProcess *client = startProgram(helperProgram(), arguments);
    if (!client || client->waitForLine(QRegularExpression(u"^ready$"_s), clientReadyMs) < 0)
        return nullptr;
    return client;
}

bool E2eHarness::canGrab(const QStringList &combinations) const
{
    QStringList arguments { u"--exit"_s };
    for (const QString &combination : combinations)
        arguments << u"--grab"_s << combination;
    // With --exit the helper tries the grabs and ends, so a zero exit means all of them could be
    // taken.
    return runHelper(arguments);
}

int E2eHarness::modifierState() const
{
    QString output;
    if (!runHelper({ u"--state"_s }, &output) || !output.startsWith(u"state 0x"_s))
        return -1;
    bool ok = false;
    // mid(8) skips the eight characters of "state 0x"; the hex rest is the modifier mask, and -1
    // marks any failure.
    const int state = output.mid(8).toInt(&ok, 16);
    return ok ? state : -1;
}

bool E2eHarness::setLock(Lock lock, bool on) const
{
    // Each Lock value is used as a bit mask on the modifier state.
    auto isOn = [&] { return (modifierState() & lock) != 0; };
    // Checked first, because a state of -1 has every bit set and would read as on.
    if (modifierState() < 0)
        return false;
    // One press of the lock key flips it, so the key is sent only when the state differs from the
    // one wanted.
    if (isOn() != on && !key(lock == NumLock ? u"Num_Lock"_s : u"Caps_Lock"_s))
        return false;
    // Waits up to toolMs for the server's state to show the change.
    return QTest::qWaitFor([&] { return isOn() == on; }, toolMs);
}

QString E2eHarness::report() const
{
    // The display name first, then each client's report in start order, and the server's last.
    QString text = u"X server "_s + m_display + u'\n';
    for (const auto &client : m_clients)
        text += client->report() + u'\n';
    if (m_server)
        text += m_server->report();
    return text;
}
