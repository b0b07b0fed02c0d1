#include "ContestFolderLock.h"

#include "ProgramPaths.h"

#include <QDir>

using namespace Qt::StringLiterals;

ContestFolderLock::ContestFolderLock(const QString &folder)
    : m_folder(QDir(folder).absolutePath())
    , m_lock(ProgramPaths::join(folder, QString::fromUtf8(fileName)))
{
    // Never stale by age, however long a contest runs: only when the process
    // named in the file is gone.
    m_lock.setStaleLockTime(0);
}

Outcome ContestFolderLock::acquire()
{
    if (m_lock.tryLock(0))
        return Outcome::success();
    if (m_lock.error() != QLockFile::LockFailedError)
        return Outcome::success();
    qint64 pid = 0;
    QString host;
    QString application;
    const QString holder
        = m_lock.getLockInfo(&pid, &host, &application) && pid > 0 ? u"（进程号 %1）"_s.arg(pid) : QString();
    return Outcome::failure(u"quizhost 已经在这个比赛文件夹中运行%1：\n“%2”\n"
                            "请使用已经打开的比赛屏幕。这次启动没有做任何改动，程序将退出。"_s.arg(holder, m_folder));
}
