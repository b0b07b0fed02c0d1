// The contest record and the rehearsal in the real program.
// - Clicks on "+" and Ctrl+Z in the scoreboard, the program killed with
//   SIGKILL while it works: after the restart every score is its roster start
//   plus the changes in 记分记录, and Ctrl+Z still undoes.
// - --rehearsal on a folder another program holds: the "彩排" mark in the
//   corner, a draw reaching the copy only, the copy of a killed rehearsal
//   removed at the next start, the last copy at the end, the folder byte for
//   byte as before.

#include "DbConnection.h"
#include "E2eTest.h"
#include "FolderFingerprint.h"
#include "Recordset.h"
#include "TempContest.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLockFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <signal.h>

using namespace Qt::StringLiterals;

namespace {

const QString programClass = u"^quizhost$"_s;

QStringList rehearsalCopies(const QString &tempRoot)
{
    return QDir(tempRoot).entryList({ u"quizhost-rehearsal-*"_s }, QDir::Dirs | QDir::NoDotAndDotDot);
}

qint64 count(const QString &database, const QString &sql)
{
    DbConnection connection;
    if (!connection.open(database))
        return -1;
    Recordset rows;
    rows.setConnection(&connection);
    if (!rows.open(sql))
        return -1;
    return rows.readText(0).toLongLong();
}

// Score minus the roster start and every recorded change, summed over the
// teams: 0 when the record and the scores agree.
qint64 disagreement(const QString &database)
{
    return count(database,
        u"select coalesce(sum(abs(s.分数 - (select coalesce(sum(coalesce(r.变化, r.之后)), 0) from 记分记录 r "
        u"where r.选手行号 = s.rowid))), 0) as d from 分数 s"_s);
}

} // namespace

class TestRecordE2e : public E2eTest
{
    Q_OBJECT
public:
    TestRecordE2e()
        : E2eTest(Server::PerTestFunction)
    {
    }

private Q_SLOTS:
    void killedWhileScoringKeepsRecordAndScores();
    void rehearsalLeavesTheFolderAlone();

private:
    QString openScoreboard(const QString &mainWindow);
};

QString TestRecordE2e::openScoreboard(const QString &mainWindow)
{
    // 录分 is 127, 630, 90 x 40 on the 1024 x 768 window.
    if (!m_x->click(mainWindow, 127 + 45, 630 + 20))
        return {};
    QString scoreWindow;
    (void)QTest::qWaitFor(
        [&] {
            for (const QString &window : m_x->findWindows(programClass, E2eHarness::ByClass)) {
                if (window != mainWindow)
                    scoreWindow = window;
            }
            return !scoreWindow.isEmpty();
        },
        20000);
    return scoreWindow;
}

void TestRecordE2e::killedWhileScoringKeepsRecordAndScores()
{
    TempContest contest;
    contest.writeSettings("[myset]\nq=28\na=28\nmax=200\n");
    const QString program = contest.filePath(u"quizhost"_s);
    QVERIFY(QFile::copy(m_program, program));
    // The roster as the settings window writes it: 名单 rows with the start.
    for (const QString &name : { u"一队"_s, u"二队"_s, u"三队"_s })
        contest.addScore(name, 100);
    QVERIFY(contest.execute(u"create table 记分记录 (序号 INTEGER PRIMARY KEY AUTOINCREMENT, 时间 TEXT, "
                            u"选手行号 INTEGER, 选手 TEXT, 变化 INTEGER, 之前 INTEGER, 之后 INTEGER, 操作 TEXT)"_s));
    QVERIFY(contest.execute(
        u"insert into 记分记录 (选手行号, 选手, 之后, 操作) select rowid, 选手, 分数, '名单' from 分数"_s));
    const QString database = contest.databasePath();

    // Three teams at 100: "+" of slot 1 at 213, of slot 2 at 483, top 556.
    for (int round = 0; round < 3; ++round) {
        LineProcess *app = m_x->startProgram(program, {}, contest.folder());
        QVERIFY(app);
        const QString mainWindow = m_x->waitForWindow(programClass, E2eHarness::ByClass);
        QVERIFY2(!mainWindow.isEmpty(), "the contest screen did not appear");
        const QString scoreWindow = openScoreboard(mainWindow);
        QVERIFY2(!scoreWindow.isEmpty(), "the scoreboard did not open");
        const qint64 rowsBefore = count(database, u"select count(*) from 记分记录"_s);
        for (int click = 0; click < 4; ++click)
            QVERIFY(m_x->click(scoreWindow, (click % 2 ? 483 : 213) + 12 + click % 3, 566));
        QTRY_VERIFY_WITH_TIMEOUT(count(database, u"select count(*) from 记分记录"_s) >= rowsBefore + 2, 20000);
        QVERIFY(m_x->focusWindow(scoreWindow));
        QVERIFY(m_x->key(u"ctrl+z"_s));
        QVERIFY(m_x->click(scoreWindow, 213 + 12, 566 + round));
        // Killed at once, whatever it is doing.
        const pid_t pid = pid_t(app->processId());
        QVERIFY(pid > 0);
        QCOMPARE(::kill(pid, SIGKILL), 0);
        QVERIFY(app->waitForExit());
        m_x->stopPrograms();
        QCOMPARE(disagreement(database), 0);
    }
    // Undo works on what the killed runs recorded.
    LineProcess *app = m_x->startProgram(program, {}, contest.folder());
    QVERIFY(app);
    const QString mainWindow = m_x->waitForWindow(programClass, E2eHarness::ByClass);
    const QString scoreWindow = openScoreboard(mainWindow);
    QVERIFY(!scoreWindow.isEmpty());
    const qint64 undone = count(database, u"select count(*) from 记分记录 where 操作 = '撤销'"_s);
    QVERIFY(m_x->focusWindow(scoreWindow));
    QVERIFY(m_x->key(u"ctrl+z"_s));
    QTRY_COMPARE_WITH_TIMEOUT(
        count(database, u"select count(*) from 记分记录 where 操作 = '撤销'"_s), undone + 1, 20000);
    QCOMPARE(disagreement(database), 0);
    m_x.reset();
}

void TestRecordE2e::rehearsalLeavesTheFolderAlone()
{
    TempContest contest;
    contest.writeSettings("[myset]\nq=28\na=28\nmax=200\n");
    contest.addQuestion(u"必答题"_s, u"第一题"_s);
    contest.addScore(u"一队"_s, 100);
    const QString program = contest.filePath(u"quizhost"_s);
    QVERIFY(QFile::copy(m_program, program));
    // Another program holds the folder.
    QLockFile lock(contest.filePath(u"data.mdb.lock"_s));
    QVERIFY(lock.tryLock(0));
    const QMap<QString, QByteArray> before = folderFingerprint(contest.folder());
    QTemporaryDir temp;
    qputenv("TMPDIR", temp.path().toUtf8());
    auto restoreTemp = qScopeGuard([] { qunsetenv("TMPDIR"); });

    LineProcess *first = m_x->startProgram(program, { u"--rehearsal"_s, contest.folder() }, temp.path());
    QVERIFY(first);
    const QString mainWindow = m_x->waitForWindow(programClass, E2eHarness::ByClass);
    QVERIFY2(!mainWindow.isEmpty(), "the contest screen did not appear");
    QTRY_COMPARE_WITH_TIMEOUT(rehearsalCopies(temp.path()).size(), 1, 20000);
    const QString copy = temp.filePath(rehearsalCopies(temp.path()).first());

    // The mark: white on red in the top right corner (940, 6, 78 x 38).
    const QString shot = temp.filePath(u"shot.png"_s);
    QTRY_VERIFY_WITH_TIMEOUT(
        m_x->screenshot(mainWindow, shot) && QImage(shot).pixelColor(1010, 10) == QColor(0xc8, 0x10, 0x1e), 20000);
    QFile::remove(shot);

    // F1, then the draw: the copy's question is drawn, the folder's is not.
    QVERIFY(m_x->focusWindow(mainWindow));
    QVERIFY(m_x->key(u"F1"_s));
    QTest::qWait(300);
    QVERIFY(m_x->key(u"ctrl+c"_s));
    QTRY_COMPARE_WITH_TIMEOUT(count(copy + u"/data.mdb"_s, u"select count(*) from 抽题记录"_s), 1, 20000);

    // Killed: its copy stays until the next start, which removes it.
    const pid_t pid = pid_t(first->processId());
    QVERIFY(pid > 0);
    QCOMPARE(::kill(pid, SIGKILL), 0);
    QVERIFY(first->waitForExit());
    m_x->stopPrograms();
    QVERIFY(QFileInfo(copy).isDir());

    LineProcess *second = m_x->startProgram(program, { u"--rehearsal"_s, contest.folder() }, temp.path());
    QVERIFY(second);
    const QString secondWindow = m_x->waitForWindow(programClass, E2eHarness::ByClass);
    QVERIFY(!secondWindow.isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(copy), 20000);
    QCOMPARE(rehearsalCopies(temp.path()).size(), 1);
    QVERIFY(m_x->focusWindow(secondWindow));
    QVERIFY(m_x->key(u"Escape"_s));
    QVERIFY(second->waitForExit());
    QCOMPARE(rehearsalCopies(temp.path()), QStringList());

    QCOMPARE(folderFingerprint(contest.folder()), before);
    m_x.reset();
}

QTEST_GUILESS_MAIN(TestRecordE2e)
#include "tst_record_e2e.moc"
