/*
 * Starts a private dbus-daemon through LineProcess and takes its bus address from the first output
 * line that begins with unix:.
 */
#include "PrivateBus.h"

using namespace Qt::StringLiterals;

namespace {
constexpr int busStartMs = 10000;
} // namespace

PrivateBus::PrivateBus()
    : m_daemon(u"dbus-daemon"_s)
{
}

bool PrivateBus::start(QString *why, const QProcessEnvironment &environment)
{
    // --print-address=1 makes the daemon print its address on standard output, where LineProcess
    // reads it.
    if (!m_daemon.start(u"dbus-daemon"_s, { u"--session"_s, u"--nofork"_s, u"--print-address=1"_s }, environment)) {
        *why = u"dbus-daemon does not start"_s;
        return false;
    }
    static const QRegularExpression address(u"^(unix:.+)$"_s);
    if (m_daemon.waitForLine(address, busStartMs) < 0) {
        *why = u"dbus-daemon gave no address\n"_s + m_daemon.report();
        return false;
    }
    m_address = m_daemon.captured(address);
    return true;
}
