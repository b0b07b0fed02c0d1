#include "DbConnection.h"
#include "Recordset.h"
#include "TempContest.h"

#include <QTest>

using namespace Qt::StringLiterals;

// The recordset over a temporary contest: the access patterns of the count,
// the draw, the bank view, the roster save and the score change.
class TestRecordset final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void filterNarrowsCountAndPositions();
    void filterMatchesExactTextOnly_data();
    void filterMatchesExactTextOnly();
    void unreadableFilterShowsNoRows();
    void drawWritesFlagOfThatRowOnly();
    void updateWithoutKeyColumnFindsRowByItsValues();
    void updateOfComputedColumnFails();
    void addNewInsertsInOrderAndLearnsItsKey();
    void awkwardTextRoundTrips_data();
    void awkwardTextRoundTrips();
    void readsConvertText();
    void noCurrentRowIsHarmless();
    void statementsAndFailuresReadNothing();

private:
    std::unique_ptr<TempContest> m_contest;
    std::unique_ptr<DbConnection> m_connection;
    std::unique_ptr<Recordset> m_rows;
};

void TestRecordset::init()
{
    m_contest = std::make_unique<TempContest>();
    QVERIFY2(m_contest->isValid(), qPrintable(m_contest->error()));
    m_connection = std::make_unique<DbConnection>();
    QVERIFY(m_connection->open(m_contest->databasePath()));
    m_rows = std::make_unique<Recordset>();
    m_rows->setConnection(m_connection.get());
}

void TestRecordset::cleanup()
{
    m_rows.reset();
    m_connection.reset();
    m_contest.reset();
}

void TestRecordset::filterNarrowsCountAndPositions()
{
    m_contest->addQuestion(u"风险题"_s, u"甲"_s, {}, u"30"_s, u"20"_s, u"0"_s);
    m_contest->addQuestion(u"风险题"_s, u"乙"_s, {}, u"30"_s, u"10"_s, u"0"_s);
    m_contest->addQuestion(u"风险题"_s, u"丙"_s, {}, u"30"_s, u"20"_s, u"1"_s);
    m_contest->addQuestion(u"必答题"_s, u"丁"_s, {}, u"30"_s, u"20"_s, u"0"_s);
    m_contest->addQuestion(u"风险题"_s, u"戊"_s, {}, u"30"_s, u"20"_s, u"0"_s);

    QVERIFY(m_rows->open(u"select * from 题库 where 类型='风险题' order by 编号"_s));
    QCOMPARE(m_rows->recordCount(), 4);
    QCOMPARE(m_rows->fieldCount(), 7);

    QVERIFY(m_rows->setFilter(u"是否抽过=0"_s));
    QCOMPARE(m_rows->recordCount(), 3);
    QCOMPARE(m_rows->readText(u"题目"_s), u"甲"_s); // first visible row is current

    QVERIFY(m_rows->setFilter(u"是否抽过=0 and 分值=20"_s));
    QCOMPARE(m_rows->recordCount(), 2);
    m_rows->moveTo(1);
    QCOMPARE(m_rows->readText(u"题目"_s), u"戊"_s);
    m_rows->moveTo(0);
    QCOMPARE(m_rows->readText(u"题目"_s), u"甲"_s);
    m_rows->moveNext();
    QCOMPARE(m_rows->readText(u"题目"_s), u"戊"_s);
    m_rows->moveNext();
    QVERIFY(m_rows->atEnd());
    m_rows->moveTo(2);
    QVERIFY(m_rows->atEnd());
    QCOMPARE(m_rows->readText(u"题目"_s), QString());

    QVERIFY(m_rows->setFilter(QString()));
    QCOMPARE(m_rows->recordCount(), 4);
}

void TestRecordset::filterMatchesExactTextOnly_data()
{
    QTest::addColumn<QVariant>("flag");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("matches");
    QTest::newRow("exact") << QVariant(u"0"_s) << QVariant(u"20"_s) << true;
    QTest::newRow("integer into text column") << QVariant(0) << QVariant(20) << true;
    QTest::newRow("flag with trailing blank") << QVariant(u"0 "_s) << QVariant(u"20"_s) << false;
    QTest::newRow("flag with leading blank") << QVariant(u" 0"_s) << QVariant(u"20"_s) << false;
    QTest::newRow("flag empty") << QVariant(u""_s) << QVariant(u"20"_s) << false;
    QTest::newRow("flag null") << QVariant() << QVariant(u"20"_s) << false;
    QTest::newRow("flag 00") << QVariant(u"00"_s) << QVariant(u"20"_s) << false;
    QTest::newRow("flag drawn") << QVariant(u"1"_s) << QVariant(u"20"_s) << false;
    QTest::newRow("value with decimals") << QVariant(u"0"_s) << QVariant(u"20.0"_s) << false;
    QTest::newRow("value with leading blank") << QVariant(u"0"_s) << QVariant(u" 20"_s) << false;
    QTest::newRow("value with trailing blank") << QVariant(u"0"_s) << QVariant(u"20 "_s) << false;
    QTest::newRow("value empty") << QVariant(u"0"_s) << QVariant(u""_s) << false;
    QTest::newRow("value full-width") << QVariant(u"0"_s) << QVariant(u"２０"_s) << false;
    QTest::newRow("value real number") << QVariant(u"0"_s) << QVariant(20.0) << false;
}

// The filter of the draw and the SQL of the count agree on what matches.
void TestRecordset::filterMatchesExactTextOnly()
{
    QFETCH(QVariant, flag);
    QFETCH(QVariant, value);
    QFETCH(bool, matches);
    QVERIFY(m_contest->execute(
        u"insert into 题库 (类型,题目,答案,限时,分值,是否抽过) values ('风险题','题','答','30',?,?)"_s,
        { value, flag }));
    const int expected = matches ? 1 : 0;

    QVERIFY(m_rows->open(u"select * from 题库 where 类型='风险题' and 是否抽过='0' and 分值='20'"_s));
    QCOMPARE(m_rows->recordCount(), expected);

    QVERIFY(m_rows->open(u"select * from 题库 where 类型='风险题' order by 编号"_s));
    m_rows->moveFirst();
    QVERIFY(m_rows->setFilter(u"是否抽过=0 and 分值=20"_s));
    QCOMPARE(m_rows->recordCount(), expected);
}

void TestRecordset::unreadableFilterShowsNoRows()
{
    m_contest->addQuestion(u"必答题"_s, u"题"_s);
    QVERIFY(m_rows->open(u"select * from 题库"_s));
    // A filter it cannot read must not fall back to offering drawn questions.
    QVERIFY(!m_rows->setFilter(u"是否抽过 0"_s));
    QCOMPARE(m_rows->recordCount(), 0);
    QVERIFY(!m_rows->setFilter(u"没有这列=0"_s));
    QCOMPARE(m_rows->recordCount(), 0);
    QVERIFY(!m_rows->lastError().isEmpty());
}

void TestRecordset::drawWritesFlagOfThatRowOnly()
{
    const qint64 first = m_contest->addQuestion(u"抢答题"_s, u"一"_s);
    const qint64 drawn = m_contest->addQuestion(u"抢答题"_s, u"二"_s);
    const qint64 other = m_contest->addQuestion(u"必答题"_s, u"三"_s);

    QVERIFY(m_rows->open(u"select * from 题库 where 类型='抢答题'"_s));
    m_rows->moveFirst();
    QVERIFY(m_rows->setFilter(u"是否抽过=0"_s));
    m_rows->moveTo(1);
    QCOMPARE(m_rows->readText(u"题目"_s), u"二"_s);
    m_rows->writeText(u"是否抽过"_s, u"1"_s);
    QVERIFY2(m_rows->update(), qPrintable(m_rows->lastError()));

    QCOMPARE(m_contest->questionFlag(first), u"0"_s);
    QCOMPARE(m_contest->questionFlag(drawn), u"1"_s);
    QCOMPARE(m_contest->questionFlag(other), u"0"_s);
    // The row stays current and shows what was written.
    QCOMPARE(m_rows->readText(u"是否抽过"_s), u"1"_s);

    QVERIFY(m_rows->open(u"select * from 题库 where 类型='抢答题' and 是否抽过='0'"_s));
    QCOMPARE(m_rows->recordCount(), 1);
}

void TestRecordset::updateWithoutKeyColumnFindsRowByItsValues()
{
    m_contest->addQuestion(u"必答题"_s, u"同"_s);
    const qint64 second = m_contest->addQuestion(u"必答题"_s, u"同"_s);
    const qint64 third = m_contest->addQuestion(u"必答题"_s, u"异"_s);
    QVERIFY(m_rows->open(u"select 类型,题目,答案,限时,分值,是否抽过 from 题库 "_s));

    // Two identical rows: writing both must change both, not one twice.
    m_rows->writeText(u"是否抽过"_s, u"1"_s);
    QVERIFY2(m_rows->update(), qPrintable(m_rows->lastError()));
    m_rows->moveNext();
    m_rows->writeText(u"是否抽过"_s, u"1"_s);
    m_rows->writeText(u"答案"_s, u"新答案"_s);
    QVERIFY2(m_rows->update(), qPrintable(m_rows->lastError()));

    const QList<Question> stored = m_contest->questions();
    QCOMPARE(stored.at(0).drawnFlag, u"1"_s);
    QCOMPARE(stored.at(1).drawnFlag, u"1"_s);
    QCOMPARE(stored.at(1).answer, u"新答案"_s);
    QCOMPARE(stored.at(1).id, second);
    QCOMPARE(m_contest->questionFlag(third), u"0"_s);
}

void TestRecordset::updateOfComputedColumnFails()
{
    m_contest->addQuestion(u"必答题"_s, u"题"_s);
    QVERIFY(m_rows->open(u"select 题目 || '!' as 标题 from 题库"_s));
    m_rows->writeText(u"标题"_s, u"改"_s);
    QVERIFY(!m_rows->update());
    QVERIFY(!m_rows->lastError().isEmpty());
    QCOMPARE(m_contest->questions().constFirst().text, u"题"_s);
}

void TestRecordset::addNewInsertsInOrderAndLearnsItsKey()
{
    m_contest->addScore(u"旧队"_s, 5);
    QVERIFY(m_connection->execute(u"delete from 分数 "_s));
    QVERIFY(m_rows->open(u"select * from 分数 order by id desc"_s));
    const QStringList names = { u"红队"_s, u"蓝队"_s, u"红队"_s };
    QList<qint64> ids;
    for (const QString &name : names) {
        m_rows->addNew();
        m_rows->writeText(u"选手"_s, name);
        m_rows->writeInteger(u"分数"_s, -20);
        QVERIFY2(m_rows->update(), qPrintable(m_rows->lastError()));
        ids << m_rows->readInteger(u"id"_s);
    }
    const QList<ScoreRow> stored = m_contest->scores();
    QCOMPARE(stored.size(), 3);
    for (int k = 0; k < 3; ++k) {
        QCOMPARE(stored.at(k).name, names.at(k));
        QCOMPARE(stored.at(k).score, -20);
        QCOMPARE(stored.at(k).id, ids.at(k));
    }
    QVERIFY(ids.at(0) < ids.at(1) && ids.at(1) < ids.at(2));

    // A second update of the same new row changes it rather than adding another.
    m_rows->writeInteger(u"分数"_s, 0);
    QVERIFY(m_rows->update());
    QCOMPARE(m_contest->scores().size(), 3);
    QCOMPARE(m_contest->scores().at(2).score, 0);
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

void TestRecordset::awkwardTextRoundTrips()
{
    QFETCH(QString, text);
    // Through addNew/update ...
    QVERIFY(m_rows->open(u"select * from 题库"_s));
    m_rows->addNew();
    m_rows->writeText(u"题目"_s, text);
    m_rows->writeText(u"答案"_s, u"原"_s);
    QVERIFY(m_rows->update());
    // ... and through an update of a row that was read back.
    QVERIFY(m_rows->open(u"select * from 题库 where 题目=?"_s, { text }));
    QCOMPARE(m_rows->recordCount(), 1);
    QCOMPARE(m_rows->readText(u"题目"_s), text);
    m_rows->writeText(u"答案"_s, text);
    QVERIFY(m_rows->update());

    const QList<Question> stored = m_contest->questions();
    QCOMPARE(stored.size(), 1);
    QCOMPARE(stored.constFirst().text, text);
    QCOMPARE(stored.constFirst().answer, text);
}

void TestRecordset::readsConvertText()
{
    m_contest->addQuestion(u"必答题"_s, u"题"_s, u"答"_s, u"45秒"_s, u"abc"_s);
    QVERIFY(m_contest->execute(u"insert into 题库 (类型) values ('必答题')"_s));
    m_contest->addScore(u"队"_s, -30);

    QVERIFY(m_rows->open(u"select * from 题库 order by 编号"_s));
    QCOMPARE(m_rows->readInteger(u"限时"_s), 45);
    QCOMPARE(m_rows->readInteger(u"分值"_s), 0);
    QCOMPARE(m_rows->readText(2), u"题"_s); // by position: 编号, 类型, 题目
    QCOMPARE(m_rows->readText(7), QString());
    QCOMPARE(m_rows->readText(-1), QString());
    m_rows->moveNext();
    QCOMPARE(m_rows->readText(u"题目"_s), QString()); // NULL
    QCOMPARE(m_rows->readInteger(u"限时"_s), 0);

    QVERIFY(m_rows->open(u"select * from 分数 order by id"_s));
    QCOMPARE(m_rows->readText(u"分数"_s), u"-30"_s);
    QCOMPARE(m_rows->readInteger(u"分数"_s), -30);
    QCOMPARE(m_rows->readText(u"没有这列"_s), QString());
}

void TestRecordset::noCurrentRowIsHarmless()
{
    Recordset unbound;
    QVERIFY(!unbound.open(u"select * from 分数"_s));
    QCOMPARE(unbound.recordCount(), 0);

    QVERIFY(m_rows->open(u"select * from 分数 order by id"_s));
    QCOMPARE(m_rows->recordCount(), 0);
    QVERIFY(m_rows->atEnd());
    m_rows->moveFirst();
    m_rows->moveNext();
    m_rows->moveTo(3);
    QCOMPARE(m_rows->readText(u"选手"_s), QString());
    QCOMPARE(m_rows->readText(0), QString());
    QCOMPARE(m_rows->readInteger(u"分数"_s), 0);
    m_rows->writeInteger(u"分数"_s, 10);
    QVERIFY(!m_rows->update());
    QVERIFY(m_contest->scores().isEmpty());

    m_rows->close();
    QCOMPARE(m_rows->fieldCount(), 0);
    m_rows->addNew();
    QVERIFY(!m_rows->update());
}

void TestRecordset::statementsAndFailuresReadNothing()
{
    m_contest->addScore(u"甲"_s, 1);
    m_contest->addScore(u"乙"_s, 2);
    QVERIFY(m_rows->open(u"select * from 分数 order by id"_s));
    QCOMPARE(m_rows->recordCount(), 2);

    // Opening again closes the earlier result first.
    QVERIFY(m_rows->open(u"delete from 分数 "_s));
    QVERIFY(!m_rows->isOpen());
    QCOMPARE(m_rows->recordCount(), 0);
    QVERIFY(m_contest->scores().isEmpty());

    QVERIFY(m_rows->open(u"insert into 分数 (选手,分数) values (?,?)"_s, { u"丙'"_s, 3 }));
    QCOMPARE(m_contest->scores().size(), 1);

    // A failed query behaves as an empty result.
    QVERIFY(m_rows->open(u"select * from 分数"_s));
    QVERIFY(!m_rows->open(u"select * from 没有这张表"_s));
    QVERIFY(!m_rows->lastError().isEmpty());
    QCOMPARE(m_rows->recordCount(), 0);
    QCOMPARE(m_rows->readText(u"选手"_s), QString());
}

QTEST_GUILESS_MAIN(TestRecordset)
#include "tst_recordset.moc"
