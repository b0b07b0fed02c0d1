#include "ContestFolderLock.h"
#include "DbConnection.h"
#include "FolderFingerprint.h"
#include "Recordset.h"
#include "Rehearsal.h"
#include "TempContest.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A copy left behind by a process that is gone: a child that exited.
qint64 deadProcess()
{
    const pid_t child = fork();
    if (child == 0)
        ::_exit(0);
    waitpid(child, nullptr, 0);
    return child;
}

QString leftover(const QString &root, const QString &name, qint64 pid)
{
    const QString folder = root + u'/' + QString::fromUtf8(Rehearsal::folderPrefix) + name;
    QDir().mkpath(folder);
    writeFile(folder + u'/' + QString::fromUtf8(Rehearsal::markerName),
        "quizhost rehearsal copy\n" + QByteArray::number(pid) + '\n');
    writeFile(folder + u"/data.mdb"_s, "x");
    return folder;
}

} // namespace

class TestRehearsal : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void copyTakesTheContestAndLeavesItAlone();
    void heldFolderIsCopiedConsistently();
    void copyGoesAtTheEnd();
    void leftoversOfEndedRunsAreRemoved();
};

// The copy has the five files of the contest (and the bytes of data.mdb's
// tables), lies in the temporary folder, and what is done on it never
// reaches the contest folder.
void TestRehearsal::copyTakesTheContestAndLeavesItAlone()
{
    TempContest contest;
    contest.addScore(u"一队"_s, 100);
    contest.writeSettings("[myset]\nmax=200\n");
    contest.writePicture(u"banner.jpg"_s, "banner");
    contest.writePicture(u"题库.xls"_s, "template");
    const QMap<QString, QByteArray> before = folderFingerprint(contest.folder());
    QTemporaryDir temp;

    Rehearsal::Copy copy;
    QVERIFY(copy.make({ contest.folder(), contest.folder() }, temp.path()).ok);
    QVERIFY(copy.folder().startsWith(temp.path() + u'/' + QString::fromUtf8(Rehearsal::folderPrefix)));
    const QStringList names = QDir(copy.folder()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    QCOMPARE(names,
        (QStringList { u".quizhost-rehearsal"_s, u"banner.jpg"_s, u"data.mdb"_s, u"font.ini"_s, u"题库.xls"_s }));
    QCOMPARE(QFile(copy.folder() + u"/font.ini"_s).size(), QFile(contest.filePath(u"font.ini"_s)).size());

    DbConnection rehearsed;
    QVERIFY(rehearsed.open(copy.folder() + u"/data.mdb"_s));
    QVERIFY(rehearsed.execute(u"update 分数 set 分数 = 分数 + 10"_s).ok);
    QVERIFY(rehearsed.execute(u"delete from 题库"_s).ok);
    rehearsed.close();
    QCOMPARE(contest.scores().first().score, 100);
    QCOMPARE(folderFingerprint(contest.folder()), before);
}

// Another program holds the folder (its lock) and is in the middle of a
// write: the copy waits for a consistent state and leaves the file as it is.
void TestRehearsal::heldFolderIsCopiedConsistently()
{
    TempContest contest;
    contest.addScore(u"一队"_s, 100);
    ContestFolderLock lock(contest.folder());
    QVERIFY(lock.acquire().ok);
    DbConnection writer;
    QVERIFY(writer.open(contest.databasePath()));
    QVERIFY(writer.execute(u"begin immediate"_s).ok);
    QVERIFY(writer.execute(u"update 分数 set 分数 = 999"_s).ok); // not committed
    const QMap<QString, QByteArray> before = folderFingerprint(contest.folder());

    QTemporaryDir temp;
    Rehearsal::Copy copy;
    QVERIFY(copy.make({ contest.folder(), contest.folder() }, temp.path()).ok);
    DbConnection rehearsed;
    QVERIFY(rehearsed.open(copy.folder() + u"/data.mdb"_s));
    Recordset rows;
    rows.setConnection(&rehearsed);
    QVERIFY(rows.open(u"select 分数 from 分数"_s));
    QCOMPARE(rows.readInteger(u"分数"_s), 100);
    QVERIFY(!QFileInfo::exists(copy.folder() + u'/' + QString::fromUtf8(ContestFolderLock::fileName)));
    QCOMPARE(folderFingerprint(contest.folder()), before);
    QVERIFY(writer.execute(u"rollback"_s).ok);
}

void TestRehearsal::copyGoesAtTheEnd()
{
    TempContest contest;
    QTemporaryDir temp;
    QString folder;
    {
        Rehearsal::Copy copy;
        QVERIFY(copy.make({ contest.folder(), contest.folder() }, temp.path()).ok);
        folder = copy.folder();
        QDir(folder).mkdir(u"sub"_s);
        writeFile(folder + u"/sub/a"_s, "a");
        QVERIFY(QFileInfo(folder).isDir());
    }
    QVERIFY(!QFileInfo::exists(folder));
    QVERIFY(QDir(temp.path()).isEmpty());
}

// Only real folders of this user with a marker of a process that has ended
// are removed; nothing is followed through a link.
void TestRehearsal::leftoversOfEndedRunsAreRemoved()
{
    QTemporaryDir temp;
    QTemporaryDir outside;
    writeFile(outside.filePath(u"keep"_s), "keep");
    const qint64 dead = deadProcess();

    const QString ended = leftover(temp.path(), u"ended"_s, dead);
    QVERIFY(QFile::link(outside.path(), ended + u"/link"_s));
    const QString running = leftover(temp.path(), u"running"_s, getppid());
    const QString unmarked = temp.path() + u"/quizhost-rehearsal-unmarked"_s;
    QDir().mkpath(unmarked);
    const QString otherMarker = leftover(temp.path(), u"other"_s, dead);
    writeFile(otherMarker + u"/.quizhost-rehearsal"_s, "something else\n1\n");
    // A link named like a copy, to a folder holding a marker.
    const QString target = leftover(outside.path(), u"target"_s, dead);
    QVERIFY(QFile::link(target, temp.path() + u"/quizhost-rehearsal-link"_s));

    QCOMPARE(Rehearsal::removeLeftovers(temp.path()), 1);
    QVERIFY(!QFileInfo::exists(ended));
    QVERIFY(QFileInfo(running).isDir());
    QVERIFY(QFileInfo(unmarked).isDir());
    QVERIFY(QFileInfo(otherMarker).isDir());
    QVERIFY(QFileInfo(target + u"/data.mdb"_s).isFile());
    QVERIFY(QFileInfo(outside.filePath(u"keep"_s)).isFile());
}

QTEST_GUILESS_MAIN(TestRehearsal)
#include "tst_rehearsal.moc"
