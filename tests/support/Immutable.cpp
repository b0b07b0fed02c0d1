/*
 * Sets and clears the immutable flag with chattr, waiting up to ten seconds each time; the
 * destructor clears the flag only if the constructor set it.
 */
#include "Immutable.h"

#include <QProcess>

using namespace Qt::StringLiterals;

bool runTool(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    // A timeout, a crash or a non-zero exit code all count as failure.
    return process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

Immutable::Immutable(const QString &path)
    : m_path(path)
    , m_set(runTool(u"chattr"_s, { u"+i"_s, path }))
{
}

Immutable::~Immutable()
{
    if (m_set)
        runTool(u"chattr"_s, { u"-i"_s, m_path });
}
