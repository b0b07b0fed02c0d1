/*
 * Runs a child through QProcess and splits its standard output into trimmed lines kept in arrival
 * order, while standard error is gathered whole. Output is read both on the readyRead signal and
 * inside every wait loop, so queries see all lines collected so far. Waits poll with
 * QTest::qWaitFor, which keeps the event loop turning. The destructor calls stop(), so the child
 * does not outlive the object.
 */
#include "LineProcess.h"

#include <QTest>

#include <csignal>
#include <sys/prctl.h>

using namespace Qt::StringLiterals;

namespace {
// stop() waits this long twice, so a stubborn child can hold it up for about six seconds.
constexpr int gracePeriodMs = 3000;
// report() keeps only the tail of error output and the last lines, so failure messages stay short.
constexpr qsizetype reportedErrorBytes = 4000;
constexpr qsizetype reportedLines = 30;
} // namespace

LineProcess::LineProcess(const QString &name, QObject *parent)
    : QObject(parent)
    , m_name(name)
{
    connect(&m_process, &QProcess::readyReadStandardOutput, this, &LineProcess::readOutput);
    connect(&m_process, &QProcess::readyReadStandardError, this,
        [this] { m_errorOutput += m_process.readAllStandardError(); });
    // A crashed or killed test must not leave X servers and clients behind.
    m_process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
}

LineProcess::~LineProcess()
{
    stop();
}

QRegularExpression LineProcess::exactLine(const QString &text)
{
    // Trimming matches how readOutput() stores lines, and escaping makes regex characters literal:
    // exactLine(u" a+b "_s) matches only the line "a+b".
    return QRegularExpression(u"^"_s + QRegularExpression::escape(text.trimmed()) + u"$"_s);
}

QRegularExpression LineProcess::exactLine(const QString &name, const QString &text)
{
    return exactLine(name + u' ' + text);
}

bool LineProcess::start(const QString &program, const QStringList &arguments, const QProcessEnvironment &environment,
    const QString &workingDirectory)
{
    m_process.setProcessEnvironment(environment);
    if (!workingDirectory.isEmpty())
        m_process.setWorkingDirectory(workingDirectory);
    m_process.start(program, arguments);
    return m_process.waitForStarted(10000);
}

void LineProcess::readOutput()
{
    // Bytes after the last newline wait in m_partialLine for the rest of their line; a last line
    // without a newline is not added.
    m_partialLine += m_process.readAllStandardOutput();
    qsizetype end;
    while ((end = m_partialLine.indexOf('\n')) >= 0) {
        // Decoding whole lines joins a UTF-8 character split across two reads before it is
        // decoded; trimming also drops a trailing carriage return.
        m_lines.append(QString::fromUtf8(m_partialLine.left(end)).trimmed());
        m_partialLine.remove(0, end + 1);
    }
}

int LineProcess::indexOf(const QRegularExpression &pattern, int from) const
{
    for (int i = from; i < m_lines.size(); ++i) {
        if (pattern.match(m_lines.at(i)).hasMatch())
            return i;
    }
    return -1;
}

int LineProcess::count(const QRegularExpression &pattern) const
{
    int n = 0;
    for (const QString &line : m_lines)
        n += pattern.match(line).hasMatch() ? 1 : 0;
    return n;
}

int LineProcess::waitForLine(const QRegularExpression &pattern, int timeoutMs, int from)
{
    (void)QTest::qWaitFor(
        [&] {
            readOutput(); // the signal may not have come yet
            // Stops early once the child has ended, since no more lines can come; the final read
            // below then decides the result.
            return indexOf(pattern, from) >= 0 || m_process.state() == QProcess::NotRunning;
        },
        timeoutMs);
    // One last read catches output that arrived between the final poll and the timeout or the
    // exit.
    readOutput();
    return indexOf(pattern, from);
}

bool LineProcess::waitForCount(const QRegularExpression &pattern, int n, int timeoutMs)
{
    return QTest::qWaitFor(
        [&] {
            readOutput();
            // Counts over all lines each time, so lines read before the call count too.
            return count(pattern) >= n;
        },
        timeoutMs);
}

QString LineProcess::captured(const QRegularExpression &pattern, int from) const
{
    const int index = indexOf(pattern, from);
    // Matches the line again to get capture group 1; a pattern without a group yields an empty
    // text.
    return index < 0 ? QString() : pattern.match(m_lines.at(index)).captured(1);
}

void LineProcess::write(const QByteArray &data)
{
    m_process.write(data);
    m_process.waitForBytesWritten(5000);
}

void LineProcess::closeInput()
{
    m_process.closeWriteChannel();
}

bool LineProcess::isRunning() const
{
    return m_process.state() != QProcess::NotRunning;
}

bool LineProcess::waitForExit(int timeoutMs)
{
    if (!isRunning())
        return true;
    return QTest::qWaitFor([this] { return !isRunning(); }, timeoutMs);
}

void LineProcess::stop()
{
    if (!isRunning())
        return;
    // SIGTERM gives the child a chance to end by itself; kill follows only when it is still
    // running after the grace period.
    m_process.terminate();
    if (!m_process.waitForFinished(gracePeriodMs)) {
        m_process.kill();
        m_process.waitForFinished(gracePeriodMs);
    }
}

QString LineProcess::report() const
{
    QString text = u"--- %1 (%2)\n"_s.arg(m_name, isRunning() ? u"running"_s : u"exit %1"_s.arg(exitCode()));
    text += u"last output lines:\n"_s + m_lines.mid(qMax(0, int(m_lines.size() - reportedLines))).join(u'\n');
    if (!m_errorOutput.isEmpty())
        text += u"\nerror output:\n"_s + QString::fromUtf8(m_errorOutput.right(reportedErrorBytes));
    return text;
}
