#include "Rehearsal.h"

#include "ContestDatabase.h"
#include "ProgramPaths.h"
#include "SystemErrorText.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cerrno>
#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

const QByteArray markerHeading = "quizhost rehearsal copy";
// How long the copy waits for another program's write to data.mdb to end.
constexpr int copyWaitMs = 3000;

QStringList dataFiles()
{
    return { QString::fromUtf8(ContestDatabase::fileName), u"题库.xls"_s };
}

QStringList programFiles()
{
    return { u"font.ini"_s, u"banner.jpg"_s, u"screen.jpg"_s };
}

// A consistent copy of a database another program may be writing: SQLite's
// online backup from a read-only connection, which never writes the source.
bool backUpDatabase(const QString &source, const QString &target)
{
    sqlite3 *from = nullptr;
    sqlite3 *to = nullptr;
    bool copied = false;
    if (sqlite3_open_v2(source.toUtf8().constData(), &from, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK
        && sqlite3_open_v2(target.toUtf8().constData(), &to, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr)
            == SQLITE_OK) {
        sqlite3_busy_timeout(from, copyWaitMs);
        if (sqlite3_backup *backup = sqlite3_backup_init(to, "main", from, "main")) {
            const int stepped = sqlite3_backup_step(backup, -1);
            copied = sqlite3_backup_finish(backup) == SQLITE_OK && stepped == SQLITE_DONE;
        }
    }
    sqlite3_close_v2(from);
    sqlite3_close_v2(to);
    if (!copied)
        QFile::remove(target);
    return copied;
}

// A file that is no database (or one left mid-write by a crash) goes over
// as its bytes, journal included, for the program to judge as it would the original.
bool copyDatabase(const QString &source, const QString &target)
{
    if (backUpDatabase(source, target))
        return true;
    const QString journal = source + u"-journal"_s;
    if (QFileInfo(journal).isFile() && !QFile::copy(journal, target + u"-journal"_s))
        return false;
    return QFile::copy(source, target);
}

Outcome copyFiles(const QString &from, const QStringList &names, const QString &to)
{
    for (const QString &name : names) {
        const QString source = ProgramPaths::join(from, name);
        if (!QFileInfo(source).isFile())
            continue; // the program reports a missing file as it always does
        const QString target = ProgramPaths::join(to, name);
        const bool copied = name == QString::fromUtf8(ContestDatabase::fileName) ? copyDatabase(source, target)
                                                                                 : QFile::copy(source, target);
        if (!copied)
            return Outcome::failure(u"无法把“%1”复制到彩排用的临时文件夹“%2”"_s.arg(
                QDir::toNativeSeparators(source), QDir::toNativeSeparators(to)));
        QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    return Outcome::success();
}

bool writeMarker(const QString &folder)
{
    QFile marker(ProgramPaths::join(folder, QString::fromUtf8(Rehearsal::markerName)));
    if (!marker.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return false;
    const QByteArray text = markerHeading + '\n' + QByteArray::number(QCoreApplication::applicationPid()) + '\n';
    return marker.write(text) == text.size() && marker.flush();
}

// The process that made the copy, from its marker; 0 when the folder is not
// one of ours: not a real folder of this user, or no regular marker file.
qint64 makerOf(const QString &folder)
{
    struct stat info
    {
    };
    const QByteArray path = QFile::encodeName(folder);
    if (lstat(path.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != getuid())
        return 0;
    const QByteArray markerPath
        = QFile::encodeName(ProgramPaths::join(folder, QString::fromUtf8(Rehearsal::markerName)));
    if (lstat(markerPath.constData(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > 256)
        return 0;
    QFile marker(QFile::decodeName(markerPath));
    if (!marker.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> lines = marker.readAll().split('\n');
    if (lines.size() < 2 || lines.at(0) != markerHeading)
        return 0;
    bool ok = false;
    const qint64 pid = lines.at(1).toLongLong(&ok);
    return ok && pid > 0 ? pid : 0;
}

bool isRunning(qint64 pid)
{
    if (pid == QCoreApplication::applicationPid())
        return false; // an earlier process with our number: gone
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

// QDir::removeRecursively removes symbolic links inside without following them.
void removeFolder(const QString &folder)
{
    if (makerOf(folder) != 0)
        QDir(folder).removeRecursively();
}

} // namespace

Rehearsal::Copy::~Copy()
{
    if (!m_folder.isEmpty())
        removeFolder(m_folder);
}

Outcome Rehearsal::Copy::make(const Source &source, const QString &tempRoot)
{
    QTemporaryDir made(ProgramPaths::join(tempRoot, QString::fromUtf8(folderPrefix) + u"XXXXXX"_s));
    if (!made.isValid()) {
        return Outcome::failure(u"无法在临时文件夹“%1”中建立彩排用的副本：%2"_s.arg(
            QDir::toNativeSeparators(tempRoot), SystemErrorText::fromText(made.errorString())));
    }
    const QString folder = made.path();
    if (!writeMarker(folder))
        return Outcome::failure(u"无法在临时文件夹“%1”中建立彩排用的副本"_s.arg(QDir::toNativeSeparators(folder)));
    Outcome copied = copyFiles(source.dataFolder, dataFiles(), folder);
    if (copied)
        copied = copyFiles(source.programFolder, programFiles(), folder);
    if (!copied)
        return copied; // the temporary folder goes with `made`
    made.setAutoRemove(false);
    m_folder = folder;
    return Outcome::success();
}

int Rehearsal::removeLeftovers(const QString &tempRoot)
{
    int removed = 0;
    // Names only: the temporary folder may hold hundreds of entries, and
    // makerOf() looks at the few that match (our own folders, no links).
    const QString prefix = QString::fromUtf8(folderPrefix);
    QStringList folders;
    for (QDirIterator entry(tempRoot, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
         entry.hasNext();) {
        const QString path = entry.next();
        if (entry.fileName().startsWith(prefix))
            folders.append(path);
    }
    for (const QString &folder : folders) {
        const qint64 maker = makerOf(folder);
        if (maker == 0 || isRunning(maker))
            continue;
        removeFolder(folder);
        ++removed;
    }
    return removed;
}
