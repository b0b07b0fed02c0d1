#include "IsolatedImport.h"

#include "ImportPreview.h"
#include "ReadLimits.h"
#include "Workbook.h"

#include <QCoreApplication>

#include <sys/resource.h>

using namespace Qt::StringLiterals;

namespace {

QString &programOverride()
{
    static QString program;
    return program;
}

// A workbook at the read limits takes about 200 MB; liborcus asks for
// gigabytes on some crafted files, and meets the limit instead.
constexpr rlim_t memoryLimitBytes = 1024ULL * 1024 * 1024;
constexpr rlim_t cpuLimitSeconds = 60;
constexpr int wallLimitMs = 90'000;
// The longest output a worksheet within the read limits can produce.
constexpr qsizetype maxOutputBytes = 4 * ReadLimits::maxTextChars + 16 * ReadLimits::maxCells;

// Runs in the child between fork and exec: only async-signal-safe calls.
void limitChild()
{
#if !defined(__SANITIZE_ADDRESS__)
    // AddressSanitizer reserves terabytes of address space up front.
    const rlimit memory { memoryLimitBytes, memoryLimitBytes };
    setrlimit(RLIMIT_AS, &memory);
#endif
    const rlimit cpu { cpuLimitSeconds, cpuLimitSeconds };
    setrlimit(RLIMIT_CPU, &cpu);
    const rlimit noCore { 0, 0 };
    setrlimit(RLIMIT_CORE, &noCore);
}

// The command's own message ends the output: the file's path (which may hold
// line breaks of its own) and the reason, on a line of its own. Empty when
// the output does not end that way.
QString commandMessage(const QByteArray &bytes, const QString &prefix)
{
    const QString text = QString::fromUtf8(bytes);
    const qsizetype start = text.lastIndexOf(prefix);
    if (start < 0 || (start > 0 && text.at(start - 1) != u'\n'))
        return {};
    const QString message = text.mid(start).trimmed();
    return message.indexOf(u'\n', prefix.size()) < 0 ? message : QString();
}

} // namespace

IsolatedImport::IsolatedImport(QObject *parent)
    : QObject(parent)
{
    m_process.setChildProcessModifier(limitChild);
    m_deadline.setSingleShot(true);
    m_deadline.setInterval(wallLimitMs);
    connect(&m_process, &QProcess::finished, this, &IsolatedImport::onFinished);
    connect(&m_process, &QProcess::readyReadStandardOutput, this, &IsolatedImport::onOutput);
    connect(&m_deadline, &QTimer::timeout, this, &IsolatedImport::onTimeout);
    connect(&m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        m_deadline.stop();
        fail(u"无法启动读取程序 "_s + readerProgram());
    });
}

IsolatedImport::~IsolatedImport()
{
    cancel();
}

void IsolatedImport::setReaderProgram(const QString &program)
{
    programOverride() = program;
}

QString IsolatedImport::readerProgram()
{
    return programOverride().isEmpty() ? QCoreApplication::applicationFilePath() : programOverride();
}

void IsolatedImport::setTimeLimit(int milliseconds)
{
    m_deadline.setInterval(milliseconds);
}

void IsolatedImport::start(const QString &path)
{
    cancel();
    m_path = path;
    m_output.clear();
    m_refusal.clear();
    m_process.start(readerProgram(), { u"--import-preview"_s, path });
    m_deadline.start();
}

void IsolatedImport::cancel()
{
    m_deadline.stop();
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.blockSignals(true);
    m_process.kill();
    m_process.waitForFinished(5000);
    m_process.blockSignals(false);
    m_process.readAllStandardOutput();
    m_process.readAllStandardError();
}

bool IsolatedImport::isRunning() const
{
    return m_process.state() != QProcess::NotRunning;
}

void IsolatedImport::onOutput()
{
    m_output += m_process.readAllStandardOutput();
    if (m_output.size() > maxOutputBytes) {
        m_refusal = ReadLimits::tooMuchText();
        m_process.kill();
    }
}

void IsolatedImport::onTimeout()
{
    m_refusal = u"读取超过 "_s + QString::number(m_deadline.interval() / 1000) + u" 秒仍未完成，文件可能已损坏"_s;
    m_process.kill();
}

void IsolatedImport::onFinished(int exitCode, QProcess::ExitStatus status)
{
    m_deadline.stop();
    m_output += m_process.readAllStandardOutput();
    const QByteArray errors = m_process.readAllStandardError();
    if (!m_refusal.isEmpty())
        return fail(m_refusal);
    if (status == QProcess::NormalExit && exitCode == 0) {
        if (const auto grid = ImportPreview::fromText(m_output)) {
            m_output.clear();
            emit gridRead(*grid);
            return;
        }
    }
    // Only the command's own message counts: a sanitizer or the C library may
    // also end a crashing child with status 1.
    if (status == QProcess::NormalExit && exitCode == 1) {
        if (const QString message = commandMessage(errors, Workbook::failureMessage(m_path, {})); !message.isEmpty()) {
            emit failed(message);
            return;
        }
    }
    fail(u"读取时出错退出，文件可能已损坏或是特意构造的"_s);
}

void IsolatedImport::fail(const QString &reason)
{
    m_output.clear();
    emit failed(Workbook::failureMessage(m_path, reason));
}
