/*
 * Tests Recordset, a cursor that only reads, bound to a DbConnection on a temporary contest. init
 * gives each test a new contest, connection and cursor, and cleanup destroys them in the reverse
 * order. The tests cover moving between rows, reading by name or position with conversion, text
 * bound as a parameter, calls made with no current row, and statements that write or fail, which
 * both leave no result.
 */
#include "DbConnection.h"
#include "Recordset.h"
#include "TempContest.h"

#include <QTest>

using namespace Qt::StringLiterals;

// The read cursor over a temporary contest: the walks of the count, the
// draw, the bank view and the scoreboard, and what it refuses.
class TestRecordset final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void walksRowsInResultOrder();
    void awkwardTextRoundTrips_data();
    void awkwardTextRoundTrips();
    void readsConvertText();
    void noCurrentRowIsHarmless();
    void writesAreRefusedAndFailuresReadNothing();

private:
    std::unique_ptr<TempContest> m_contest;
    std::unique_ptr<DbConnection> m_connection;
    // All three are rebuilt in init, so no rows or open result carry over from one test to the
    // next.
    std::unique_ptr<Recordset> m_rows;
};

void TestRecordset::init()
{
    m_contest = std::make_unique<TempContest>();
    QVERIFY2(m_contest->isValid(), qPrintable(m_contest->error()));
    m_connection = std::make_unique<DbConnection>();
    QVERIFY(m_connection->open(m_contest->databasePath()));
    m_rows = std::make_unique<Recordset>();
    // The cursor is given only the address of the connection, so the connection must stay alive as
    // long as the cursor uses it.
    m_rows->setConnection(m_connection.get());
}

void TestRecordset::cleanup()
{
    // The cursor goes first, then the connection, then the contest folder, so no object outlives
    // what it depends on.
    m_rows.reset();
    m_connection.reset();
    m_contest.reset();
}

void TestRecordset::walksRowsInResultOrder()
{
    m_contest->addQuestion(u"风险题"_s, u"甲"_s, {}, u"30"_s, u"20"_s, u"0"_s);
    // No drawn-flag value is given here; the later query on 是否抽过='0' still finds three rows, so
    // this row also reads as '0'.
    m_contest->addQuestion(u"必答题"_s, u"乙"_s);
    m_contest->addQuestion(u"风险题"_s, u"丙"_s, {}, u"30"_s, u"20"_s, u"1"_s);
    m_contest->addQuestion(u"风险题"_s, u"丁"_s, {}, u"30"_s, u"20"_s, u"0"_s);

    // Of the four rows inserted in order, three are 风险题, and order by 编号 gives 甲, 丙, 丁.
    QVERIFY(m_rows->open(u"select * from 题库 where 类型='风险题' order by 编号"_s));
    QCOMPARE(m_rows->recordCount(), 3);
    QCOMPARE(m_rows->fieldCount(), 7);
    QCOMPARE(m_rows->readText(u"题目"_s), u"甲"_s); // the first row is current
    // Positions count from 0, so moveTo(2) lands on the third row, 丁.
    m_rows->moveTo(2);
    QCOMPARE(m_rows->readText(u"题目"_s), u"丁"_s);
    m_rows->moveFirst();
    m_rows->moveNext();
    QCOMPARE(m_rows->readText(u"题目"_s), u"丙"_s);
    // From 丙 at position 1, two steps pass 丁 and go past the end. Further steps, moveTo(3) (one
    // past the last) and moveTo(-1) all stay at the end, where reads give an empty string.
    m_rows->moveNext();
    m_rows->moveNext();
    QVERIFY(m_rows->atEnd());
    m_rows->moveNext();
    QVERIFY(m_rows->atEnd());
    m_rows->moveTo(3);
    QVERIFY(m_rows->atEnd());
    QCOMPARE(m_rows->readText(u"题目"_s), QString());
    m_rows->moveTo(-1);
    QVERIFY(m_rows->atEnd());

    // Opening again replaces the earlier result.
    QVERIFY(m_rows->open(u"select 题目 from 题库 where 是否抽过=? order by 编号"_s, { u"0"_s }));
    QCOMPARE(m_rows->recordCount(), 3);
    QCOMPARE(m_rows->fieldCount(), 1);
    QCOMPARE(m_rows->readText(0), u"甲"_s);
}

void TestRecordset::awkwardTextRoundTrips_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("single quote") << u"It's 'quoted'"_s;
    QTest::newRow("statement breaker") << u"'); delete from 题库; --"_s;
    QTest::newRow("double quote") << u"他说\"对\""_s;
    QTest::newRow("lines") << u"第一行\n第二行\r\n第三行"_s;
    QTest::newRow("blanks kept") << u"  两边有空格  "_s;
    QTest::newRow("empty") << QString();
    QTest::newRow("outside the basic plane") << u"𠀀 😀"_s;
    QTest::newRow("long") << QString(20000, u'题');
}

// Bound in, read back: nothing of the text is lost or taken as SQL.
void TestRecordset::awkwardTextRoundTrips()
{
    QFETCH(QString, text);
    // addQuestion stores the same text as both question and answer and returns the new row's 编号,
    // which the read below compares.
    const qint64 id = m_contest->addQuestion(u"必答题"_s, text, text);
    // Binding the text as a parameter keeps quotes and the statement breaker as plain data; an
    // empty QString matches the stored empty text, not NULL.
    QVERIFY(m_rows->open(u"select * from 题库 where 题目=?"_s, { text }));
    QCOMPARE(m_rows->recordCount(), 1);
    QCOMPARE(m_rows->readInteger(u"编号"_s), id);
    QCOMPARE(m_rows->readText(u"题目"_s), text);
    QCOMPARE(m_rows->readText(u"答案"_s), text);
}

void TestRecordset::readsConvertText()
{
    // 限时 is stored as "45秒" and 分值 as "abc". readInteger below gives 45 for the first and 0 for
    // the second.
    m_contest->addQuestion(u"必答题"_s, u"题"_s, u"答"_s, u"45秒"_s, u"abc"_s);
    // This second row sets only 类型, so 题目 and 限时 are NULL and read as an empty string and 0.
    QVERIFY(m_contest->execute(u"insert into 题库 (类型) values ('必答题')"_s));
    m_contest->addScore(u"队"_s, -30);

    QVERIFY(m_rows->open(u"select * from 题库 order by 编号"_s));
    QCOMPARE(m_rows->readInteger(u"限时"_s), 45);
    QCOMPARE(m_rows->readInteger(u"分值"_s), 0);
    QCOMPARE(m_rows->readText(2), u"题"_s); // by position: 编号, 类型, 题目
    // The table has seven fields, so position 7 is one past the last; like -1 it reads as an empty
    // string.
    QCOMPARE(m_rows->readText(7), QString());
    QCOMPARE(m_rows->readText(-1), QString());
    m_rows->moveNext();
    QCOMPARE(m_rows->readText(u"题目"_s), QString()); // NULL
    QCOMPARE(m_rows->readInteger(u"限时"_s), 0);

    QVERIFY(m_rows->open(u"select * from 分数 order by id"_s));
    // A stored -30 reads as the text "-30" and as the integer -30; a column name the result lacks
    // reads as an empty string.
    QCOMPARE(m_rows->readText(u"分数"_s), u"-30"_s);
    QCOMPARE(m_rows->readInteger(u"分数"_s), -30);
    QCOMPARE(m_rows->readText(u"没有这列"_s), QString());
}

void TestRecordset::noCurrentRowIsHarmless()
{
    Recordset unbound;
    // With no connection set, open fails and the cursor holds no rows.
    QVERIFY(!unbound.open(u"select * from 分数"_s));
    QCOMPARE(unbound.recordCount(), 0);

    QVERIFY(m_rows->open(u"select * from 分数 order by id"_s));
    QCOMPARE(m_rows->recordCount(), 0);
    QVERIFY(m_rows->atEnd());
    // On an empty result every move does nothing harmful, and every read gives an empty string or
    // 0.
    m_rows->moveFirst();
    m_rows->moveNext();
    m_rows->moveTo(3);
    QCOMPARE(m_rows->readText(u"选手"_s), QString());
    QCOMPARE(m_rows->readText(0), QString());
    QCOMPARE(m_rows->readInteger(u"分数"_s), 0);

    m_contest->addScore(u"队"_s, 10);
    QVERIFY(m_rows->open(u"select * from 分数 order by id"_s));
    // close drops the result, so both the row count and the field count go back to 0.
    m_rows->close();
    QCOMPARE(m_rows->recordCount(), 0);
    QCOMPARE(m_rows->fieldCount(), 0);
    QCOMPARE(m_rows->readText(u"选手"_s), QString());
}

void TestRecordset::writesAreRefusedAndFailuresReadNothing()
{
    m_contest->addScore(u"甲"_s, 1);
    m_contest->addScore(u"乙"_s, 2);
    QVERIFY(m_rows->open(u"select * from 分数 order by id"_s));
    QCOMPARE(m_rows->recordCount(), 2);

    // A cursor only reads: a statement that writes is not run, and the
    // earlier result is gone.
    for (const QString &sql : { u"delete from 分数 "_s, u"insert into 分数 (选手,分数) values ('丙',3)"_s,
             u"update 分数 set 分数 = 0"_s, u"drop table 分数"_s }) {
        // Each writing statement fails, sets lastError and clears the two rows read before.
        QVERIFY2(!m_rows->open(sql), qPrintable(sql));
        QVERIFY(!m_rows->lastError().isEmpty());
        QCOMPARE(m_rows->recordCount(), 0);
    }
    // The table is unchanged: two rows, and the first still has a score of 1.
    QCOMPARE(m_contest->scores().size(), 2);
    QCOMPARE(m_contest->scores().constFirst().score, 1);

    // A failed query behaves as an empty result.
    QVERIFY(m_rows->open(u"select * from 分数"_s));
    // A query on a table that does not exist fails after a good one and clears that good result,
    // so nothing stale can be read.
    QVERIFY(!m_rows->open(u"select * from 没有这张表"_s));
    QVERIFY(!m_rows->lastError().isEmpty());
    QCOMPARE(m_rows->recordCount(), 0);
    QCOMPARE(m_rows->readText(u"选手"_s), QString());
}

QTEST_GUILESS_MAIN(TestRecordset)
#include "tst_recordset.moc"
