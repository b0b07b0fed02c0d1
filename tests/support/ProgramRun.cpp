/*
 * Runs the program named by QUIZHOST_PROGRAM to its end in an environment without a display, and
 * collects its exit status and both outputs as UTF-8 text.
 */
#include "ProgramRun.h"

#include <QProcess>

using namespace Qt::StringLiterals;

namespace {
constexpr int runMs = 30000;
} // namespace

ProgramRun runWithoutDisplay(const QStringList &arguments, const QString &workingDirectory)
{
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString &name : { u"DISPLAY"_s, u"WAYLAND_DISPLAY"_s, u"QT_QPA_PLATFORM"_s })
        environment.remove(name);
    environment.insert(u"LC_ALL"_s, u"C.UTF-8"_s);
    program.setProcessEnvironment(environment);
    if (!workingDirectory.isEmpty())
        program.setWorkingDirectory(workingDirectory);
    program.start(qEnvironmentVariable("QUIZHOST_PROGRAM"), arguments);
    ProgramRun run;
    // A timeout or a signal leaves exited false and status at -1; output is still taken from what
    // was read so far.
    run.exited = program.waitForFinished(runMs) && program.exitStatus() == QProcess::NormalExit;
    if (run.exited)
        run.status = program.exitCode();
    run.output = QString::fromUtf8(program.readAllStandardOutput());
    run.error = QString::fromUtf8(program.readAllStandardError());
    return run;
}
