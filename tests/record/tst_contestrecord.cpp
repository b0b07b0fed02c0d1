/*
 * Drives ContestRecord against a temporary contest database and checks that the 分数 table and the
 * 记分记录 history still agree after clicks, undos, redos, reconnects and edits made behind the
 * record's back. Each test builds a RecordFixture, which opens the main connection and a
 * ContestRecord over it and seeds one 名单 row per team. The helper readers open their own
 * DbConnection each time, so they see only what has been committed to the file. Data-driven cases
 * spell their steps as short strings that the test body parses. Other tests cover the draw log,
 * the roster written from the settings editor, undoing and redoing a roster, adding the tables to
 * an older file, and the status line.
 */
#include "ContestDatabase.h"
#include "ContestRecord.h"
#include "ContestScreen.h"
#include "DbConnection.h"
#include "MainConnection.h"
#include "RecordTables.h"
#include "Recordset.h"
#include "SettingsEditor.h"
#include "TempContest.h"

#include <QTest>

#include <sqlite3.h>

#include <memory>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Team k in the step strings is teams.at(k - 1); rowIdOf looks a team up by this name, so the
// names must stay distinct.
const QStringList teams { u"甲"_s, u"乙"_s, u"丙"_s };
// Every team's score after the fixture's roster. Expected scores are built from it, e.g. two
// clicks of +10 give 50 + 20 = 70.
constexpr int startScore = 50;

// One 记分记录 row as read back by RecordFixture::rows(). change and before are null QVariants when
// the column is empty, so a 名单 row can be told from a change of 0.
struct RecordRow
{
    // The 选手行号 column: the rowid in 分数 that the record row refers to.
    qint64 rowId = 0;
    QString team;
    QVariant change;
    QVariant before;
    qint64 after = 0;
    QString operation;
};

// A contest of three teams at 50, with the main connection and its record.
// A bank made elsewhere may have 分数 without AUTOINCREMENT: a row deleted
// last is then given to the next team added. The roster is written as before
// a roster could be undone (its 名单 rows only), as an older file holds it:
// the history starts after it.
struct RecordFixture
{
    explicit RecordFixture(bool autoincrement = true)
    {
        // The table is recreated through the TempContest's own connection before reopen(), so the
        // record opens on the table as recreated.
        if (!autoincrement) {
            QVERIFY(contest.execute(u"drop table 分数"_s));
            QVERIFY(contest.execute(u"create table 分数 (id INTEGER PRIMARY KEY, 选手 TEXT, 分数 INTEGER)"_s));
        }
        reopen();
        // The roster goes in through ContestDatabase rather than ContestRecordWrites. The 名单 rows
        // are added by hand below, once ensure() has made the record tables.
        QVERIFY(ContestDatabase::replaceRoster(*connection, teams, startScore).ok);
        QVERIFY(RecordTables::ensure(*connection).ok);
        // 之后 takes each team's 分数 and 选手行号 takes its rowid, while 变化 and 之前 stay empty. These are
        // the three rows that rows().mid(teams.size()) drops and that recordAndScoresAgree counts
        // past.
        QVERIFY(connection->execute(u"insert into 记分记录 (时间, 选手行号, 选手, 之后, 操作) select "_s
                + RecordTables::nowSql + u", rowid, 选手, 分数, ? from 分数 order by id"_s,
            { RecordTables::roster }));
    }

    // Stands for a program restart. The record is reset before the connection it was built over is
    // replaced, so it never outlives that connection; the new ContestRecord has only the file to
    // go on.
    void reopen()
    {
        record.reset();
        connection = std::make_unique<DbConnection>();
        QVERIFY(connection->open(contest.databasePath()));
        record = std::make_unique<ContestRecord>(*connection);
    }

    // The current row of team k (1-based) of the latest roster.
    qint64 rowIdOf(int k) const
    {
        // A fresh connection on each call reads only what is committed, never the fixture
        // connection's state.
        DbConnection reader;
        reader.open(contest.databasePath());
        Recordset rows;
        rows.setConnection(&reader);
        rows.open(u"select rowid as r from 分数 where 选手 = ?"_s, { teams.at(k - 1) });
        // Returns -1 once no row carries the team's name, as after a 'del' or a 'rename'.
        return rows.atEnd() ? -1 : rows.readInteger(u"r"_s);
    }

    QList<RecordRow> rows() const
    {
        DbConnection reader;
        reader.open(contest.databasePath());
        Recordset set;
        set.setConnection(&reader);
        set.open(u"select * from 记分记录 order by 序号"_s);
        QList<RecordRow> result;
        for (set.moveFirst(); !set.atEnd(); set.moveNext()) {
            // Takes an empty text read of the column as no value, and anything else as its
            // integer.
            auto optional = [&set](const QString &c) {
                return set.readText(c).isEmpty() ? QVariant() : QVariant(set.readInteger(c));
            };
            result.append({ set.readInteger(u"选手行号"_s), set.readText(u"选手"_s), optional(u"变化"_s),
                optional(u"之前"_s), set.readInteger(u"之后"_s), set.readText(u"操作"_s) });
        }
        return result;
    }

    // Scores only, in the order TempContest::scores() returns them; the data rows' expected lists
    // follow that order.
    QList<int> scores() const
    {
        QList<int> result;
        for (const ScoreRow &row : contest.scores())
            result.append(row.score);
        return result;
    }

    // Declared first, so it is destroyed last, after the record and its connection.
    TempContest contest;
    std::unique_ptr<DbConnection> connection;
    // Built over *connection, so it is declared after it and is destroyed, or reset in reopen(),
    // before it.
    std::unique_ptr<ContestRecord> record;
};

} // namespace

// Each private slot is a QtTest case, and each _data slot feeds its namesake one row per
// QTest::newRow.
class TestContestRecord : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void recordAndScoresAgree_data();
    void recordAndScoresAgree();
    void undoPassesOverATeamThatIsGone_data();
    void undoPassesOverATeamThatIsGone();
    void failedRecordWriteKeepsTheScore();
    void killedMidChangeLeavesBothAsBefore_data();
    void killedMidChangeLeavesBothAsBefore();
    void drawIsRecordedWithItsMark();
    void rosterFromTheSettingsIsRecorded();
    void rosterIsUndoneAndRedone_data();
    void rosterIsUndoneAndRedone();
    void tablesAreAddedToAnOlderFile();
    void statusLineSaysTheLastStep_data();
    void statusLineSaysTheLastStep();
};

void TestContestRecord::recordAndScoresAgree_data()
{
    // Steps: "+k"/"-k" a click for team k, "u" undo, "r" redo, "restart" a new
    // connection, "out k n" another window adds n to team k unrecorded.
    QTest::addColumn<QStringList>("steps");
    // Final scores in the order of TempContest::scores().
    QTest::addColumn<QList<int>>("expected");
    QTest::addColumn<int>("recordRows"); // after the three 名单 rows
    // The 操作 of the record's last row.
    QTest::addColumn<QString>("lastOperation");

    // 50 + 10 + 10 = 70 for 甲 and 50 - 10 = 40 for 乙; three change rows, the last a 减分.
    QTest::newRow("clicks") << QStringList { u"+1"_s, u"+1"_s, u"-2"_s } << QList<int> { 70, 40, 50 } << 3 << u"减分"_s;
    QTest::newRow("undo") << QStringList { u"+1"_s, u"+2"_s, u"u"_s } << QList<int> { 60, 50, 50 } << 3 << u"撤销"_s;
    QTest::newRow("undo, redo") << QStringList { u"+1"_s, u"u"_s, u"r"_s } << QList<int> { 60, 50, 50 } << 3
                                << u"重做"_s;
    // -3, undo and redo leave 丙 at 40. The second redo finds nothing and writes no row, so there
    // are three rows and the last is still 重做.
    QTest::newRow("redo past the end writes nothing")
        << QStringList { u"-3"_s, u"u"_s, u"r"_s, u"r"_s } << QList<int> { 50, 50, 40 } << 3 << u"重做"_s;
    // With only the roster recorded, both calls report Nothing and write no row, so the last row
    // is a 名单 row.
    QTest::newRow("nothing to undo writes nothing")
        << QStringList { u"u"_s, u"r"_s } << QList<int> { 50, 50, 50 } << 0 << u"名单"_s;
    // The redo after +2 has nothing to give back, so 甲 stays at 50, 乙 has 60 and the last row is
    // the 加分.
    QTest::newRow("a new change ends the redo")
        << QStringList { u"+1"_s, u"u"_s, u"+2"_s, u"r"_s } << QList<int> { 50, 60, 50 } << 3 << u"加分"_s;
    // The first undo takes back 乙's +10 and the second takes back 甲's, going past the earlier 撤销
    // row: four rows, all teams back at 50.
    QTest::newRow("undo after a new change")
        << QStringList { u"+1"_s, u"u"_s, u"+2"_s, u"u"_s, u"u"_s } << QList<int> { 50, 50, 50 } << 4 << u"撤销"_s;
    // The undos take back 乙 and then 甲, and the redo gives back 甲's +10 first: 60, 50, 50 with
    // five rows.
    QTest::newRow("two undos, one redo") << QStringList { u"+1"_s, u"+2"_s, u"u"_s, u"u"_s, u"r"_s }
                                         << QList<int> { 60, 50, 50 } << 5 << u"重做"_s;
    // After the restart the new record must still find -2 and then +1 to take back: four rows,
    // every score back at 50.
    QTest::newRow("undo after restart") << QStringList { u"+1"_s, u"-2"_s, u"restart"_s, u"u"_s, u"u"_s }
                                        << QList<int> { 50, 50, 50 } << 4 << u"撤销"_s;
    QTest::newRow("redo after restart") << QStringList { u"+1"_s, u"u"_s, u"restart"_s, u"r"_s }
                                        << QList<int> { 60, 50, 50 } << 3 << u"重做"_s;
    // 甲 goes 50 + 10 = 60, then 65 from outside, and the undo takes back only the recorded 10,
    // leaving 55. Two rows, because the outside change writes none.
    QTest::newRow("undo keeps another window's change")
        << QStringList { u"+1"_s, u"out 1 5"_s, u"u"_s } << QList<int> { 55, 50, 50 } << 2 << u"撤销"_s;
}

void TestContestRecord::recordAndScoresAgree()
{
    QFETCH(QStringList, steps);
    QFETCH(QList<int>, expected);
    QFETCH(int, recordRows);
    QFETCH(QString, lastOperation);

    RecordFixture f;
    QMap<qint64, qint64> outside; // unrecorded changes by row
    for (const QString &step : steps) {
        // Nothing is not a failure here, but neither an undo nor a redo may leave an error text.
        if (step == u"u"_s || step == u"r"_s) {
            const ContestRecord::Change change = step == u"u"_s ? f.record->undo() : f.record->redo();
            QVERIFY2(change.fault == ContestRecord::Fault::None || change.fault == ContestRecord::Fault::Nothing,
                qPrintable(change.error));
            QCOMPARE(change.error.isEmpty(), true);
        } else if (step == u"restart"_s) {
            f.reopen();
        } else if (step.startsWith(u"out"_s)) {
            // The outside change goes straight to 分数 through the TempContest connection. Its
            // amount is kept per rowid for the sums below.
            const qint64 row = f.rowIdOf(step.section(u' ', 1, 1).toInt());
            const int amount = step.section(u' ', 2, 2).toInt();
            QVERIFY(f.contest.execute(u"update 分数 set 分数 = 分数 + ? where rowid = ?"_s, { amount, row }));
            outside[row] += amount;
        } else {
            // Every click is ±10, and the step it returns must carry exactly that 变化.
            const int points = step.startsWith(u'+') ? 10 : -10;
            const ContestRecord::Change change = f.record->changeScore(f.rowIdOf(step.mid(1).toInt()), points);
            QVERIFY2(change.written(), qPrintable(change.error));
            QCOMPARE(change.step->change, std::optional<qint64>(points));
        }
    }
    QCOMPARE(f.scores(), expected);

    // Every score is its 名单 row's start plus the changes recorded since, plus
    // what other windows did; every change row says 之后 - 之前 = 变化.
    const QList<RecordRow> rows = f.rows();
    // A 名单 row whose predecessor is not 名单 starts a roster, so this ends on the first row of the
    // last roster. With only the fixture's roster it stays 0.
    qsizetype latestRoster = 0;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (rows.at(i).operation == u"名单"_s && (i == 0 || rows.at(i - 1).operation != u"名单"_s))
            latestRoster = i;
    }
    // Rows past the latest roster's three 名单 rows. For 'clicks' there are 6 rows in all, so 6 - 0
    // - 3 = 3.
    QCOMPARE(rows.size() - latestRoster - 3, qsizetype(recordRows));
    QCOMPARE(rows.last().operation, lastOperation);
    for (int k = 1; k <= 3; ++k) {
        const qint64 row = f.rowIdOf(k);
        // Worked example for 'undo keeps another window's change': 5 from outside, then 50 from
        // 名单, + 10 and - 10, gives 55.
        qint64 sum = outside.value(row);
        for (qsizetype i = latestRoster; i < rows.size(); ++i) {
            const RecordRow &r = rows.at(i);
            if (r.rowId != row)
                continue;
            // A 名单 row may carry only 之后. Any other row must name team k as well as balance.
            if (r.operation == u"名单"_s) {
                QVERIFY(r.before.isNull() && r.change.isNull());
                sum += r.after;
            } else {
                QCOMPARE(r.after - r.before.toLongLong(), r.change.toLongLong());
                QCOMPARE(r.team, teams.at(k - 1));
                sum += r.change.toLongLong();
            }
        }
        QCOMPARE(sum, qint64(expected.at(k - 1)));
    }
}

void TestContestRecord::undoPassesOverATeamThatIsGone_data()
{
    // Steps as above, and from another connection: "del k" deletes team k,
    // "add NAME" adds a team at 50, "rename k NAME" renames team k in its row.
    QTest::addColumn<bool>("autoincrement");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("expected"); // "name score" in id order
    QTest::addColumn<QStringList>("operations"); // the record after the roster
    QTest::addColumn<bool>("rowReused"); // the team added got a deleted team's row
    QTest::addColumn<QString>("statusLine");

    // The line expected after an undo that finds 丙's rowid gone, or holding another name.
    const QString passedOver = u"上一步：丙 已不在名单中，这一步无法撤销，已跳过"_s;
    // Without AUTOINCREMENT 丁 is given 丙's freed rowid. The undo must still write 跳过撤销 and leave 丁
    // at 50, not take 10 from it.
    QTest::newRow("row reused by a new team, no AUTOINCREMENT")
        << false << QStringList { u"+3"_s, u"del 3"_s, u"add 丁"_s, u"u"_s }
        << QStringList { u"甲 50"_s, u"乙 50"_s, u"丁 50"_s } << QStringList { u"加分"_s, u"跳过撤销"_s } << true
        << passedOver;
    QTest::newRow("a new team, AUTOINCREMENT") << true << QStringList { u"+3"_s, u"del 3"_s, u"add 丁"_s, u"u"_s }
                                               << QStringList { u"甲 50"_s, u"乙 50"_s, u"丁 50"_s }
                                               << QStringList { u"加分"_s, u"跳过撤销"_s } << false << passedOver;
    // The first undo passes over 乙's step, writing 跳过撤销, and the second takes back 甲's +10,
    // leaving 甲 at 50.
    QTest::newRow("the next undo takes the step before")
        << true << QStringList { u"+1"_s, u"+2"_s, u"del 2"_s, u"u"_s, u"u"_s }
        << QStringList { u"甲 50"_s, u"丙 50"_s } << QStringList { u"加分"_s, u"加分"_s, u"跳过撤销"_s, u"撤销"_s }
        << false << u"上一步：撤销 甲 -10，现为 50 分（Ctrl+Y 重做）"_s;
    QTest::newRow("reused row, then undo and redo the step before")
        << false << QStringList { u"+1"_s, u"+3"_s, u"del 3"_s, u"add 丁"_s, u"u"_s, u"u"_s, u"r"_s }
        << QStringList { u"甲 60"_s, u"乙 50"_s, u"丁 50"_s }
        << QStringList { u"加分"_s, u"加分"_s, u"跳过撤销"_s, u"撤销"_s, u"重做"_s } << true
        << u"上一步：重做 甲 +10，现为 60 分（Ctrl+Z 撤销）"_s;
    // Once a step has been passed over, only 甲's step comes back: the first redo gives back its
    // +10, the second finds nothing, so there is one 重做 row.
    QTest::newRow("a step passed over is not redone")
        << true << QStringList { u"+1"_s, u"+2"_s, u"del 2"_s, u"u"_s, u"u"_s, u"r"_s, u"r"_s }
        << QStringList { u"甲 60"_s, u"丙 50"_s }
        << QStringList { u"加分"_s, u"加分"_s, u"跳过撤销"_s, u"撤销"_s, u"重做"_s } << false
        << u"上一步：重做 甲 +10，现为 60 分（Ctrl+Z 撤销）"_s;
    // Both steps are undone before 乙 is deleted. The first redo gives 甲 +10, the second writes
    // 跳过重做, and the third has nothing left.
    QTest::newRow("redo passes over a team gone since the undo")
        << true << QStringList { u"+1"_s, u"+2"_s, u"u"_s, u"u"_s, u"del 2"_s, u"r"_s, u"r"_s, u"r"_s }
        << QStringList { u"甲 60"_s, u"丙 50"_s }
        << QStringList { u"加分"_s, u"加分"_s, u"撤销"_s, u"撤销"_s, u"重做"_s, u"跳过重做"_s } << false
        << u"上一步：乙 已不在名单中，这一步无法重做，已跳过"_s;
    // The rename keeps the rowid but changes the name, so the undo is passed over and 乙队 keeps its
    // 60.
    QTest::newRow("renamed in its row") << true << QStringList { u"+2"_s, u"rename 2 乙队"_s, u"u"_s }
                                        << QStringList { u"甲 50"_s, u"乙队 60"_s, u"丙 50"_s }
                                        << QStringList { u"加分"_s, u"跳过撤销"_s } << false
                                        << u"上一步：乙 已不在名单中，这一步无法撤销，已跳过"_s;
    // The skip is a row in the file, so after the restart the next undo goes straight to 甲's step.
    QTest::newRow("passed over across a restart")
        << false << QStringList { u"+1"_s, u"+2"_s, u"del 2"_s, u"u"_s, u"restart"_s, u"u"_s }
        << QStringList { u"甲 50"_s, u"丙 50"_s } << QStringList { u"加分"_s, u"加分"_s, u"跳过撤销"_s, u"撤销"_s }
        << false << u"上一步：撤销 甲 -10，现为 50 分（Ctrl+Y 重做）"_s;
}

// Another program changes 分数 between the steps: an undo or redo never
// touches a row that no longer holds the step's team, and is never stuck on it.
void TestContestRecord::undoPassesOverATeamThatIsGone()
{
    QFETCH(bool, autoincrement);
    QFETCH(QStringList, steps);
    QFETCH(QStringList, expected);
    QFETCH(QStringList, operations);
    QFETCH(bool, rowReused);
    QFETCH(QString, statusLine);

    RecordFixture f(autoincrement);
    // Rowids freed by 'del', so that a later 'add' can be checked for having been given one of
    // them.
    QList<qint64> deletedRows;
    bool reused = false;
    for (const QString &step : steps) {
        const QStringList words = step.split(u' ');
        if (step == u"u"_s || step == u"r"_s) {
            const ContestRecord::Change change = step == u"u"_s ? f.record->undo() : f.record->redo();
            QVERIFY2(change.fault == ContestRecord::Fault::None || change.fault == ContestRecord::Fault::Nothing,
                qPrintable(change.error));
        } else if (step == u"restart"_s) {
            f.reopen();
        } else if (words.first() == u"del"_s) {
            deletedRows.append(f.rowIdOf(words.at(1).toInt()));
            QVERIFY(f.contest.execute(u"delete from 分数 where rowid = ?"_s, { deletedRows.last() }));
        } else if (words.first() == u"add"_s) {
            // addScore's result is compared with the freed rowids; one match is enough to set
            // reused.
            reused = reused || deletedRows.contains(f.contest.addScore(words.at(1), startScore));
        } else if (words.first() == u"rename"_s) {
            QVERIFY(f.contest.execute(
                u"update 分数 set 选手 = ? where rowid = ?"_s, { words.at(2), f.rowIdOf(words.at(1).toInt()) }));
        } else {
            const int k = step.mid(1).toInt();
            // Each click here also passes the team's name as it stands when the click is made.
            QVERIFY(f.record->changeScore(f.rowIdOf(k), step.startsWith(u'+') ? 10 : -10, teams.at(k - 1)).written());
        }
    }
    QCOMPARE(reused, rowReused);
    QStringList scores;
    for (const ScoreRow &row : f.contest.scores())
        scores.append(u"%1 %2"_s.arg(row.name).arg(row.score));
    QCOMPARE(scores, expected);
    QStringList written;
    // Drops the fixture's three 名单 rows, leaving only what the steps wrote.
    for (const RecordRow &row : f.rows().mid(teams.size()))
        written.append(row.operation);
    QCOMPARE(written, operations);
    QCOMPARE(ScoreSteps::statusLine(f.record->lastStep()), statusLine);
}

// The record row cannot be written: the score stays as it was.
void TestContestRecord::failedRecordWriteKeepsTheScore()
{
    RecordFixture f;
    // A trigger that aborts every insert into 记分记录 makes the record write fail after the score
    // update has been issued.
    QVERIFY(f.contest.execute(u"create trigger refuse before insert on 记分记录 "
                              u"begin select raise(abort, 'refused'); end"_s));
    const ContestRecord::Change change = f.record->changeScore(f.rowIdOf(1), 10);
    // Expects the Database fault, SQLite's 'refused' message carried in error, and stored holding
    // 50, the score left in the row.
    QCOMPARE(change.fault, ContestRecord::Fault::Database);
    QVERIFY2(change.error.contains(u"refused"_s), qPrintable(change.error));
    QCOMPARE(change.stored, std::optional<qint64>(50));
    QCOMPARE(f.scores(), (QList<int> { 50, 50, 50 }));
    // Still only the fixture's three 名单 rows, and the score update was not kept either.
    QCOMPARE(f.rows().size(), qsizetype(3));
}

void TestContestRecord::killedMidChangeLeavesBothAsBefore_data()
{
    // Where the child's temp trigger fires: after the 分数 update, or after the 记分记录 insert.
    QTest::addColumn<QString>("trigger");
    QTest::newRow("after the score, before the record") << u"after update on 分数"_s;
    QTest::newRow("after the record, before the commit") << u"after insert on 记分记录"_s;
}

// A child process makes a change and is killed with SIGKILL inside the
// transaction (a trigger calls a function that kills it): after the
// "restart" the score and the record are both as before, and the next
// change counts on.
void TestContestRecord::killedMidChangeLeavesBothAsBefore()
{
    QFETCH(QString, trigger);
    RecordFixture f;
    // One committed change first, so the file holds 60 and four rows before the child's change
    // begins.
    QVERIFY(f.record->changeScore(f.rowIdOf(1), 10).written());
    const qint64 row = f.rowIdOf(1);
    // The parent closes its record and connection before fork, so no open SQLite handle is carried
    // into the child.
    f.record.reset();
    f.connection.reset();

    const pid_t child = fork();
    if (child == 0) {
        DbConnection connection;
        connection.open(f.contest.databasePath());
        // 'die' is registered on the child's connection only. Calling it sends SIGKILL to the
        // child, so no destructor, rollback or commit runs after it.
        sqlite3_create_function(
            connection.handle(), "die", 0, SQLITE_UTF8, nullptr,
            [](sqlite3_context *, int, sqlite3_value **) { ::kill(::getpid(), SIGKILL); }, nullptr, nullptr);
        // A temp trigger exists only on this connection, so the parent's reopened connection has
        // no trigger named die.
        connection.execute(u"create temp trigger die "_s + trigger + u" begin select die(); end"_s);
        ContestRecord record(connection);
        record.changeScore(row, 10);
        ::_exit(0); // not reached when the trigger ran
    }
    int status = 0;
    // The wait must reap exactly this child, and the child must have died of SIGKILL; a normal
    // exit would mean the trigger never ran.
    QCOMPARE(waitpid(child, &status, 0), child);
    QVERIFY(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

    // The interrupted transaction is not in the file: 60 and four rows remain.
    f.reopen();
    QCOMPARE(f.scores(), (QList<int> { 60, 50, 50 }));
    QCOMPARE(f.rows().size(), qsizetype(4));
    // The next change counts on from 60: it writes 70, and its 之前 is 60.
    QVERIFY(f.record->changeScore(row, 10).written());
    QCOMPARE(f.scores(), (QList<int> { 70, 50, 50 }));
    QCOMPARE(f.rows().last().before, QVariant(qint64(60)));
}

void TestContestRecord::drawIsRecordedWithItsMark()
{
    TempContest contest;
    // Two 风险题 questions. The first has a quote in its text, which must come back as written, and
    // its returned id is checked as both 编号 and 题目行号.
    const qint64 id = contest.addQuestion(u"风险题"_s, u"题'目"_s, u"答案一"_s, u"30"_s, u"20"_s);
    contest.addQuestion(u"风险题"_s, u"三十分"_s, u"答案二"_s, u"30"_s, u"30"_s);
    ContestState state;
    DbConnection connection;
    // MainConnection::open also adds the record tables to the file where they are missing.
    QVERIFY(MainConnection::open(connection, contest.folder()).ok);
    ContestScreen screen(state, connection);
    screen.selectRiskType();
    screen.selectRiskValue(20);
    screen.drawQuestion();
    // The drawn question's flag column now reads "1".
    QCOMPARE(contest.questionFlag(id), u"1"_s);
    // Nothing left of value 20: no draw, no record row.
    screen.drawQuestion();
    connection.close();

    DbConnection reader;
    QVERIFY(reader.open(contest.databasePath()));
    Recordset rows;
    rows.setConnection(&reader);
    QVERIFY(rows.open(u"select * from 抽题记录"_s));
    // Exactly one 抽题记录 row, because the second draw found nothing at 20 and wrote none.
    QCOMPARE(rows.recordCount(), 1);
    QCOMPARE(rows.readInteger(u"编号"_s), id);
    QCOMPARE(rows.readInteger(u"题目行号"_s), id);
    QCOMPARE(rows.readText(u"类型"_s), u"风险题"_s);
    QCOMPARE(rows.readText(u"分值"_s), u"20"_s);
    QCOMPARE(rows.readText(u"题目"_s), u"题'目"_s);
    QCOMPARE(rows.readText(u"答案"_s), u"答案一"_s);
    // 时间 is stored with milliseconds in this format.
    QVERIFY(QDateTime::fromString(rows.readText(u"时间"_s), u"yyyy-MM-dd hh:mm:ss.zzz"_s).isValid());
}

void TestContestRecord::rosterFromTheSettingsIsRecorded()
{
    TempContest contest;
    // An existing team at 300; its rowid must be kept in the 原名单 row.
    const qint64 oldRow = contest.addScore(u"旧队"_s, 300);
    SettingsEditor editor([](const QString &) { return true; });
    editor.open(contest.folder());
    // Names separated by CRLF and the start score given as text. Success shows as the editor
    // asking to close its window.
    QCOMPARE(editor.applyRoster(u"一队\r\n二队"_s, u"100"_s).next, SettingsResult::Next::CloseWindow);

    DbConnection reader;
    QVERIFY(reader.open(contest.databasePath()));
    Recordset rows;
    rows.setConnection(&reader);
    // keyed is 1 when a row's 选手行号 equals the current rowid of the team with that name, and 0 when
    // it does not. coalesce turns the null of an unmatched left join, such as 旧队 now gone, into 0.
    QVERIFY(rows.open(u"select coalesce(r.选手行号 = s.rowid, 0) as keyed, r.* from 记分记录 r left join 分数 s "
                      u"on s.选手 = r.选手 order by r.序号"_s));
    // One 原名单 row, two 名单 rows and one 换名单 row.
    QCOMPARE(rows.recordCount(), 4);
    // The team replaced, with its row and score, so that the roster can be undone.
    QCOMPARE(rows.readText(u"操作"_s), u"原名单"_s);
    QCOMPARE(rows.readText(u"选手"_s), u"旧队"_s);
    QCOMPARE(rows.readInteger(u"选手行号"_s), oldRow);
    QCOMPARE(rows.readInteger(u"之前"_s), 300);
    rows.moveNext();
    for (const QString &team : { u"一队"_s, u"二队"_s }) {
        QCOMPARE(rows.readText(u"选手"_s), team);
        QCOMPARE(rows.readText(u"操作"_s), u"名单"_s);
        QCOMPARE(rows.readInteger(u"之后"_s), 100);
        // 名单 rows carry no 之前.
        QVERIFY(rows.readText(u"之前"_s).isEmpty());
        QCOMPARE(rows.readInteger(u"keyed"_s), 1);
        rows.moveNext();
    }
    // The roster ends with its 换名单 row, which carries the start score in 之后.
    QCOMPARE(rows.readText(u"操作"_s), u"换名单"_s);
    QCOMPARE(rows.readInteger(u"之后"_s), 100);
}

void TestContestRecord::rosterIsUndoneAndRedone_data()
{
    // Clicks as "+k"/"-k" for the k-th team of the table as it is then.
    QTest::addColumn<bool>("autoincrement");
    QTest::addColumn<QStringList>("names"); // the new roster, each from 100
    QTest::addColumn<QStringList>("before"); // clicks before the roster
    QTest::addColumn<QStringList>("after"); // clicks after it

    QTest::newRow("same names") << true << teams << QStringList { u"+1"_s, u"+2"_s, u"+2"_s }
                                << QStringList { u"+3"_s };
    // There are fewer rows after the roster than before it, so undoing the roster must bring a
    // removed team back.
    QTest::newRow("fewer teams") << true << QStringList { u"乙"_s, u"甲"_s } << QStringList { u"+3"_s, u"-1"_s }
                                 << QStringList { u"+2"_s, u"+2"_s };
    // +5 and -4 click teams that exist only after the roster.
    QTest::newRow("more teams") << true << QStringList { u"甲"_s, u"乙"_s, u"丙"_s, u"丁"_s, u"戊"_s }
                                << QStringList { u"+1"_s } << QStringList { u"+5"_s, u"-4"_s };
    // The roster alone is undone and redone, with nothing on either side of it.
    QTest::newRow("no clicks either side") << true << QStringList { u"丁"_s } << QStringList {} << QStringList {};
    // The new teams are given the rows of the teams they replace.
    QTest::newRow("rows reused, no AUTOINCREMENT") << false << QStringList { u"丙"_s, u"甲"_s, u"乙"_s, u"丁"_s }
                                                   << QStringList { u"+2"_s } << QStringList { u"+4"_s, u"-2"_s };
}

// Undo takes the table back to each state it passed through, every team in
// its own row with its name and score, across the roster and a restart; redo
// brings them all back in turn.
void TestContestRecord::rosterIsUndoneAndRedone()
{
    QFETCH(bool, autoincrement);
    QFETCH(QStringList, names);
    QFETCH(QStringList, before);
    QFETCH(QStringList, after);

    RecordFixture f(autoincrement);
    // "rowid name score" of every row, in the scoreboard's order.
    const auto table = [&f] {
        DbConnection reader;
        reader.open(f.contest.databasePath());
        Recordset rows;
        rows.setConnection(&reader);
        rows.open(u"select rowid as r, 选手, 分数 from 分数 order by id, rowid"_s);
        QStringList result;
        for (rows.moveFirst(); !rows.atEnd(); rows.moveNext())
            result << u"%1 %2 %3"_s.arg(rows.readInteger(u"r"_s))
                          .arg(rows.readText(u"选手"_s))
                          .arg(rows.readInteger(u"分数"_s));
        return result;
    };
    // Clicks by position in the table as it stands, passing that row's rowid and current name.
    const auto click = [&](const QString &step) {
        const QStringList row = table().at(step.mid(1).toInt() - 1).split(u' ');
        QVERIFY(f.record->changeScore(row.at(0).toLongLong(), step.startsWith(u'+') ? 10 : -10, row.at(1)).written());
    };
    // Every undo or redo here must report written(); a Nothing or a fault fails the check.
    const auto replay = [&f](bool undoing, qsizetype times) {
        for (qsizetype i = 0; i < times; ++i) {
            const ContestRecord::Change change = undoing ? f.record->undo() : f.record->redo();
            QVERIFY2(change.written(), qPrintable(change.error));
        }
    };
    const QString rosterLine = u"上一步：换了选手名单，各队从 100 分开始（Ctrl+Z 可恢复原名单和分数）"_s;

    // Four snapshots are taken: the start, just before the roster, just after it, and the end.
    const QStringList start = table();
    for (const QString &step : before)
        click(step);
    const QStringList beforeRoster = table();
    QVERIFY(ContestRecordWrites::replaceRoster(*f.connection, names, 100).ok);
    QCOMPARE(ScoreSteps::statusLine(f.record->lastStep()), rosterLine);
    const QStringList afterRoster = table();
    for (const QString &step : after)
        click(step);
    const QStringList end = table();

    // Undo walks the snapshots backwards: the after clicks one by one, the roster as a single
    // step, then the before clicks. One more undo finds Nothing.
    replay(true, after.size());
    QCOMPARE(table(), afterRoster);
    replay(true, 1);
    QCOMPARE(table(), beforeRoster);
    QCOMPARE(
        ScoreSteps::statusLine(f.record->lastStep()), u"上一步：撤销换名单，恢复了原名单和分数（Ctrl+Y 重新换名单）"_s);
    replay(true, before.size());
    QCOMPARE(table(), start);
    QCOMPARE(f.record->undo().fault, ContestRecord::Fault::Nothing);

    // After reconnecting, the record redoes from the very start, so its position in the history
    // comes from the file alone.
    f.reopen();
    replay(false, before.size());
    QCOMPARE(table(), beforeRoster);
    replay(false, 1);
    QCOMPARE(table(), afterRoster);
    QCOMPARE(ScoreSteps::statusLine(f.record->lastStep()),
        u"上一步：重做换名单，各队从 100 分开始（Ctrl+Z 可恢复原名单和分数）"_s);
    replay(false, after.size());
    QCOMPARE(table(), end);
    // Past the last click, redo has nothing left.
    QCOMPARE(f.record->redo().fault, ContestRecord::Fault::Nothing);
}

// A bank made elsewhere gets the two tables, empty, at the first start; its
// own tables stay as they were.
void TestContestRecord::tablesAreAddedToAnOlderFile()
{
    TempContest contest;
    // A score row already in the file before the main connection first opens it.
    contest.addScore(u"一队"_s, 10);
    const QList<ScoreRow> scores = contest.scores();
    DbConnection connection;
    QVERIFY(MainConnection::open(connection, contest.folder()).ok);
    connection.close();
    // The open must leave the existing 分数 rows exactly as they were.
    QCOMPARE(contest.scores(), scores);
    DbConnection reader;
    QVERIFY(reader.open(contest.databasePath()));
    Recordset rows;
    rows.setConnection(&reader);
    // Both record tables exist and hold no row; a missing table fails the select.
    for (const QString &table : { RecordTables::scoreTable, RecordTables::drawTable }) {
        QVERIFY(rows.open(u"select count(*) as n from "_s + table));
        QCOMPARE(rows.readInteger(u"n"_s), 0);
    }
}

void TestContestRecord::statusLineSaysTheLastStep_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("line");
    QTest::newRow("a click") << QStringList { u"+2"_s } << u"上一步：乙 +10，现为 60 分（Ctrl+Z 撤销）"_s;
    // The undo shows the amount it put back, +10, and 乙 back at 50.
    QTest::newRow("an undo") << QStringList { u"-2"_s, u"u"_s } << u"上一步：撤销 乙 +10，现为 50 分（Ctrl+Y 重做）"_s;
    QTest::newRow("a redo") << QStringList { u"-2"_s, u"u"_s, u"r"_s }
                            << u"上一步：重做 乙 -10，现为 40 分（Ctrl+Z 撤销）"_s;
    // With no steps, the last step is the fixture's hand-written 名单 rows, which have no 换名单 row.
    // The line therefore has no Ctrl+Z hint.
    QTest::newRow("a roster written before rosters could be undone")
        << QStringList {} << u"上一步：换了选手名单，各队从 50 分开始"_s;
}

void TestContestRecord::statusLineSaysTheLastStep()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, line);
    RecordFixture f;
    for (const QString &step : steps) {
        // The results are not checked here; only the status line matters.
        if (step == u"u"_s)
            f.record->undo();
        else if (step == u"r"_s)
            f.record->redo();
        else
            f.record->changeScore(f.rowIdOf(step.mid(1).toInt()), step.startsWith(u'+') ? 10 : -10);
    }
    QCOMPARE(ScoreSteps::statusLine(f.record->lastStep()), line);
    // Asked for two steps, lastSteps gives two in each case, including the roster-only one.
    QCOMPARE(f.record->lastSteps(2).size(), qsizetype(2));
}

// Runs the suite under QCoreApplication; ContestScreen and SettingsEditor are built without any
// window.
QTEST_GUILESS_MAIN(TestContestRecord)
#include "tst_contestrecord.moc"
