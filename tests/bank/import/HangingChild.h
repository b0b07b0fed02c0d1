#pragma once

// A stand-in for the import child that reads forever: it writes its process
// id to a file, then waits to be killed. Once made, BackgroundImport runs it
// instead of the program (until the test sets another child).
#include "BackgroundImport.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/types.h>

struct HangingChild
{
    QTemporaryDir dir;
    QString pidFile = dir.filePath(QStringLiteral("pid"));

    HangingChild()
    {
        BackgroundImport::setChildForTesting(QStringLiteral("/bin/sh"),
            { QStringLiteral("-c"), QStringLiteral("echo $$ > \"$1.tmp\" && mv \"$1.tmp\" \"$1\" && exec sleep 60"),
                QStringLiteral("sh"), pidFile });
    }
    // The child's process id once it runs; 0 if it never does.
    pid_t pid() const
    {
        if (!QTest::qWaitFor([this] { return QFile::exists(pidFile); }, 10'000))
            return 0;
        QFile file(pidFile);
        return file.open(QIODevice::ReadOnly) ? pid_t(file.readAll().trimmed().toInt()) : 0;
    }

    // Whether a process runs, a zombie not counted.
    static bool isRunning(pid_t pid)
    {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            return false;
        const QByteArray text = stat.readAll();
        const qsizetype afterName = text.lastIndexOf(')');
        return afterName > 0 && text.mid(afterName + 2, 1) != "Z";
    }
};
