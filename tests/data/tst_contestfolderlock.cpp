#include "ContestFolderLock.h"
#include "ImmutableFile.h"
#include "TempContest.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

// One holder per contest folder. (Two real programs on one folder, and the
// lock of a program that died, are tried end to end in tst_contest_e2e.)
class TestContestFolderLock final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void secondHolderIsRefusedUntilTheFirstGoes();
    void folderWithoutRoomForTheLockIsNotRefused();
};

void TestContestFolderLock::secondHolderIsRefusedUntilTheFirstGoes()
{
    TempContest contest;
    const QString lockFile = contest.filePath(u"data.mdb.lock"_s);
    auto first = std::make_unique<ContestFolderLock>(contest.folder());
    QVERIFY(first->acquire());
    QVERIFY(QFile::exists(lockFile));

    ContestFolderLock second(contest.folder());
    const Outcome refused = second.acquire();
    QVERIFY(!refused);
    QVERIFY2(refused.error.contains(u"quizhost 已经在这个比赛文件夹中运行"_s), qPrintable(refused.error));
    QVERIFY2(refused.error.contains(QDir(contest.folder()).absolutePath()), qPrintable(refused.error));
    QVERIFY2(refused.error.contains(QString::number(QCoreApplication::applicationPid())), qPrintable(refused.error));
    QVERIFY(first->isHeld());

    first.reset();
    QVERIFY(!QFile::exists(lockFile));
    QVERIFY(second.acquire());
}

// A read-only folder cannot take the lock file; the start goes on, and the
// database check then names the folder in its own words.
void TestContestFolderLock::folderWithoutRoomForTheLockIsNotRefused()
{
    TempContest contest;
    ImmutableFile readOnly(contest.folder());
    if (!readOnly.isLocked())
        QSKIP("chattr +i is not available here");
    ContestFolderLock lock(contest.folder());
    QVERIFY(lock.acquire());
    QVERIFY(!lock.isHeld());
}

QTEST_GUILESS_MAIN(TestContestFolderLock)
#include "tst_contestfolderlock.moc"
