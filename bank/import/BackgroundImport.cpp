/*
 * Reads a workbook in a process of its own. start runs this program with ImportChild's option and
 * the path, or a test program, gathers its standard output, and on a normal exit decodes it into a
 * SheetImport result. A time limit, an output cap, a crash, a bad exit code, undecodable output or
 * a failed start each stop the child and report failed with the path and the note that the grid is
 * unchanged. stopChild is the one way a child is let go: it stops the timer, detaches the child so
 * it reports nothing more, and deletes it once it has ended.
 */
#include "BackgroundImport.h"

#include "ImportChild.h"
#include "ImportChildOutput.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <utility>

using namespace Qt::StringLiterals;

namespace {

// The test seam: an empty program means the real child, and a time limit of 0 keeps timeLimitMs.
struct ChildOverride
{
    QString program;
    QStringList arguments;
    int timeLimitMs = 0;
};

ChildOverride &childOverride()
{
    static ChildOverride child;
    return child;
}

// Said after every failure: the import never touches the grid before it has
// a whole result.
const QString gridKept = u"\n题库编辑器中的内容没有改动。"_s;

} // namespace

BackgroundImport::BackgroundImport(QObject *parent)
    : QObject(parent)
{
    m_timeLimit.setSingleShot(true);
    connect(&m_timeLimit, &QTimer::timeout, this, [this] {
        // Stopping first detaches the child, so its later exit reaches no handler and the failure
        // is reported once.
        stopChild();
        // Whole seconds by integer division: a 1500 ms limit is reported as 1.
        fail(u"读了 "_s + QString::number(m_timeLimit.interval() / 1000)
            + u" 秒仍未读完，已停止读取。文件可能过大或已损坏。"_s);
    });
}

BackgroundImport::~BackgroundImport()
{
    cancel();
}

void BackgroundImport::setChildForTesting(const QString &program, const QStringList &arguments)
{
    childOverride().program = program;
    childOverride().arguments = arguments;
}

void BackgroundImport::setTimeLimitForTesting(int milliseconds)
{
    childOverride().timeLimitMs = milliseconds;
}

void BackgroundImport::start(const QString &path)
{
    // A running child is let go before the next starts, so at most one child reports here.
    cancel();
    m_path = path;
    m_output.clear();
    const ChildOverride &seam = childOverride();
    m_child = new QProcess(this);
    if (seam.program.isEmpty()) {
        m_child->setProgram(QCoreApplication::applicationFilePath());
        m_child->setArguments({ QString::fromLatin1(ImportChild::option), path });
    } else {
        m_child->setProgram(seam.program);
        m_child->setArguments(seam.arguments + QStringList { path });
    }
    // The child's standard input is the null device, so it never waits on this program for input.
    m_child->setStandardInputFile(QProcess::nullDevice());
    // What a reader or the sanitizers say goes where the program's own messages go.
    m_child->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    connect(m_child, &QProcess::readyReadStandardOutput, this, &BackgroundImport::readOutput);
    connect(m_child, &QProcess::finished, this, &BackgroundImport::onFinished);
    connect(m_child, &QProcess::errorOccurred, this, &BackgroundImport::onError);
    m_timeLimit.start(seam.timeLimitMs > 0 ? seam.timeLimitMs : timeLimitMs);
    m_child->start(QIODevice::ReadOnly);
}

void BackgroundImport::cancel()
{
    stopChild();
}

void BackgroundImport::readOutput()
{
    m_output += m_child->readAllStandardOutput();
    // The cap is checked after each chunk is added; outputLimit >> 20 gives the limit in MB, so a
    // limit of 1 << 26 bytes reads as 64.
    if (m_output.size() > outputLimit) {
        stopChild();
        fail(u"读出的内容超过 "_s + QString::number(outputLimit >> 20) + u" MB，已停止读取。"_s);
    }
}

void BackgroundImport::onFinished(int exitCode, QProcess::ExitStatus status)
{
    // Output still buffered is read before judging the exit; that read can stop the child for its
    // size and leave m_child null.
    readOutput();
    if (!m_child)
        return; // stopped for its output's size
    stopChild();
    // A crash is checked first, since its exit code tells nothing.
    if (status == QProcess::CrashExit) {
        fail(u"读表进程意外终止，文件可能已损坏或过大。"_s);
        return;
    }
    if (exitCode == ImportChild::outOfMemoryStatus) {
        fail(u"文件需要的内存超过 "_s + QString::number(ImportChild::memoryBudgetMb) + u" MB，已停止读取。"_s);
        return;
    }
    if (exitCode != 0) {
        fail(u"读表进程出错退出（退出码 "_s + QString::number(exitCode) + u"），没有给出结果。"_s);
        return;
    }
    // std::exchange moves the output out and leaves m_output empty.
    std::optional<SheetImport::Result> result = ImportChildOutput::decode(std::exchange(m_output, {}));
    if (!result) {
        fail(u"读表进程没有给出完整的结果。"_s);
        return;
    }
    // A reader's own error is passed on as it is, without the path or the note that fail adds.
    if (result->ok())
        emit gridRead(result->grid);
    else
        emit failed(result->error);
}

void BackgroundImport::onError(QProcess::ProcessError error)
{
    // A child that started ends in onFinished, whatever its end.
    if (error != QProcess::FailedToStart)
        return;
    // The error text is taken while m_child is still set, since stopChild drops it.
    const QString why = m_child->errorString();
    stopChild();
    fail(u"无法启动读表进程（"_s + why + u"）。"_s);
}

// Kills the child, if any, at once; it is reaped and deleted when it has
// ended, and reports nothing more.
void BackgroundImport::stopChild()
{
    m_timeLimit.stop();
    QProcess *child = std::exchange(m_child, nullptr);
    if (!child)
        return;
    child->disconnect(this);
    // A child that has ended is deleted now; a running one is killed and deleted on its own
    // finished signal, since this object no longer listens to it.
    if (child->state() == QProcess::NotRunning) {
        child->deleteLater();
        return;
    }
    connect(child, &QProcess::finished, child, &QObject::deleteLater);
    child->kill();
}

void BackgroundImport::fail(const QString &reason)
{
    m_output.clear();
    emit failed(u"读取“"_s + QDir::toNativeSeparators(QFileInfo(m_path).absoluteFilePath()) + u"”时出错："_s + reason
        + gridKept);
}
