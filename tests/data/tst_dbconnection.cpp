/*
 * Tests DbConnection on a temporary contest database. Opening a missing file or one that holds no
 * database fails and creates nothing. Bound values keep their SQL type, and a write committed on
 * one connection is seen by another. A failed transaction leaves the old rows, and text holding
 * two statements runs neither. Each test makes its own TempContest and DbConnection, then checks
 * the result through a Recordset or through the contest's own scores().
 */
#include "ContestDatabase.h"
#include "DbConnection.h"
#include "Recordset.h"
#include "TempContest.h"

#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;

class TestDbConnection final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void openNeverCreatesTheFile();
    void openRefusesAFileThatIsNoDatabase();
    void boundValuesKeepTheirKind();
    void secondConnectionSeesCommittedWrite();
    void failedTransactionLeavesOldRows();
    void secondStatementInOneTextIsRefused();
};

// Opening must never make an empty database at a path that has no file, or a mistyped path would
// start a blank contest.
void TestDbConnection::openNeverCreatesTheFile()
{
    TempContest contest;
    const QString missing = contest.filePath(u"missing.mdb"_s);
    DbConnection connection;
    // The failed open leaves the connection closed, puts nothing on disk and names the path in
    // lastError.
    QVERIFY(!connection.open(missing));
    QVERIFY(!connection.isOpen());
    QVERIFY(!QFile::exists(missing));
    QVERIFY(connection.lastError().contains(missing));
}

void TestDbConnection::openRefusesAFileThatIsNoDatabase()
{
    TempContest contest;
    // writePicture only puts these bytes at fake.mdb; they are not a database, so open must fail,
    // and any error text is accepted.
    contest.writePicture(u"fake.mdb"_s, "Standard Jet DB, not really\n");
    DbConnection connection;
    QVERIFY(!connection.open(contest.filePath(u"fake.mdb"_s)));
    QVERIFY(!connection.isOpen());
    QVERIFY(!connection.lastError().isEmpty());
}

void TestDbConnection::boundValuesKeepTheirKind()
{
    TempContest contest;
    DbConnection connection;
    QVERIFY(connection.open(contest.databasePath()));
    // The first row binds an empty QString and 42, the second two null QVariants; typeof then
    // reports what each stored value became.
    QVERIFY(connection.execute(u"insert into 分数 (选手, 分数) values (?, ?)"_s, { QString(), 42 }));
    QVERIFY(connection.execute(u"insert into 分数 (选手, 分数) values (?, ?)"_s, { QVariant(), QVariant() }));
    Recordset rows;
    rows.setConnection(&connection);
    QVERIFY(rows.open(u"select typeof(选手), typeof(分数) from 分数 order by id"_s));
    // An empty QString is empty text, never NULL; a null QVariant is NULL.
    QCOMPARE(rows.readText(0), u"text"_s);
    QCOMPARE(rows.readText(1), u"integer"_s);
    rows.moveNext();
    QCOMPARE(rows.readText(0), u"null"_s);
    QCOMPARE(rows.readText(1), u"null"_s);
}

void TestDbConnection::secondConnectionSeesCommittedWrite()
{
    TempContest contest;
    DbConnection main;
    DbConnection settings;
    QVERIFY(main.open(contest.databasePath()));
    Recordset scores;
    scores.setConnection(&main);
    // The roster is empty at first, so the count of 0 is the baseline before the other connection
    // writes.
    QVERIFY(scores.open(u"select * from 分数 order by id"_s));
    QCOMPARE(scores.recordCount(), 0);

    // The settings window writes the roster through its own connection while
    // the main connection stays open; the scoreboard then reads through main.
    QVERIFY(settings.open(contest.databasePath()));
    QVERIFY(ContestDatabase::replaceRoster(settings, { u"一队"_s, u"二队"_s }, 100));

    // The query is run again so that it reads the rows committed since. replaceRoster gave both
    // teams 100, and order by id makes 一队 the current row.
    QVERIFY(scores.open(u"select * from 分数 order by id"_s));
    QCOMPARE(scores.recordCount(), 2);
    QCOMPARE(scores.readText(u"选手"_s), u"一队"_s);
    QCOMPARE(scores.readInteger(u"分数"_s), 100);

    // And the other way round: a score change through main reaches settings.
    QVERIFY(main.execute(u"update 分数 set 分数 = ? where 选手 = ?"_s, { 110, u"二队"_s }));
    Recordset check;
    check.setConnection(&settings);
    QVERIFY(check.open(u"select 分数 from 分数 where 选手=?"_s, { u"二队"_s }));
    QCOMPARE(check.readInteger(u"分数"_s), 110);
}

void TestDbConnection::failedTransactionLeavesOldRows()
{
    TempContest contest;
    contest.addScore(u"旧"_s, 10);
    DbConnection connection;
    QVERIFY(connection.open(contest.databasePath()));
    // Both statements run, but the lambda's failure makes inTransaction roll them back and return
    // that failure with its text unchanged.
    const Outcome outcome = connection.inTransaction([&connection] {
        connection.execute(u"delete from 分数"_s);
        connection.execute(u"insert into 分数 (选手, 分数) values ('新', 0)"_s);
        return Outcome::failure(u"中途失败"_s);
    });
    QVERIFY(!outcome);
    QCOMPARE(outcome.error, u"中途失败"_s);
    // scores() reads through the contest's own access, so it sees only committed rows: still the
    // single row 旧.
    QCOMPARE(contest.scores().size(), 1);
    QCOMPARE(contest.scores().constFirst().name, u"旧"_s);

    // The connection is usable afterwards: no transaction is left hanging.
    QVERIFY(connection.inTransaction([&connection] { return connection.execute(u"delete from 分数"_s); }));
    QVERIFY(contest.scores().isEmpty());
}

void TestDbConnection::secondStatementInOneTextIsRefused()
{
    TempContest contest;
    contest.addScore(u"甲"_s, 10);
    DbConnection connection;
    QVERIFY(connection.open(contest.databasePath()));
    // Because the whole text is refused, neither the update nor the delete runs, so the one row
    // keeps its score of 10.
    QVERIFY(!connection.execute(u"update 分数 set 分数=0; delete from 分数"_s));
    QCOMPARE(contest.scores().size(), 1);
    QCOMPARE(contest.scores().constFirst().score, 10);
}

QTEST_GUILESS_MAIN(TestDbConnection)
#include "tst_dbconnection.moc"
