/*
 * Sets the immutable attribute with the chattr tool when constructed, and clears it when destroyed
 * only if setting it succeeded.
 */
#include "ImmutableFile.h"

#include <QProcess>

using namespace Qt::StringLiterals;

namespace {

bool chattr(const QString &flag, const QString &path)
{
    QProcess process;
    process.start(u"chattr"_s, { flag, path });
    // Success needs a normal exit with code zero within ten seconds.
    return process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

} // namespace

ImmutableFile::ImmutableFile(const QString &path)
    : m_path(path)
    , m_locked(chattr(u"+i"_s, path))
{
}

ImmutableFile::~ImmutableFile()
{
    if (m_locked)
        chattr(u"-i"_s, m_path);
}
