/*
 * Tests how ContestScreen counts the undrawn questions of a chosen type and draws one from a
 * temporary contest bank. Each test fills a TempContest, opens a DbConnection on its folder
 * through MainConnection, and hands that connection and a ContestState to a ContestScreen. A
 * selection call such as selectQuestionType, selectRiskType or selectRiskValue sets the type and
 * shows the count line; some tests set state.currentType directly instead. drawQuestion then picks
 * one candidate, marks it in the bank and shows it. Results are read from state.drawnQuestion,
 * from screen() and from the ordered ScreenTrace entries, and the bank is read back through the
 * contest's questions() and questionFlag().
 */
#include "ContestScreen.h"
#include "ScreenTrace.h"
#include "TempContest.h"

#include "DbConnection.h"
#include "MainConnection.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QSet>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Error text that the screen shows after "message:错误:" when a count or draw finds no candidate;
// the failure tests also check that it never appears when the bank could not be read.
const QString noneLeft = u"无未抽过的该类型题，请添加！"_s;

// Builds the exact count line the screen shows, so countLine(3) is the line for three undrawn
// questions; tests compare against an empty QString when no count line is shown.
QString countLine(int n)
{
    return u"题库中还有"_s + QString::number(n) + u"道该未抽过的该类型题"_s;
}

// Routes a table command to one selection call: "风险题" selects the risk type, the texts "10", "20"
// and "30" go to selectRiskValue as integers, and any other text becomes a question type, so "20"
// is never taken as a type name.
void runSelection(ContestScreen &screen, const QString &command)
{
    if (command == u"风险题")
        screen.selectRiskType();
    else if (command == u"10" || command == u"20" || command == u"30")
        screen.selectRiskValue(command.toInt());
    else
        screen.selectQuestionType(command);
}

} // namespace

// Which questions the counts and the draw see, and what a draw leaves in the bank.
class TestQuestionDraw : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each _data slot fills the table that QtTest runs the slot after it over, once per row.
    void onlyExactTextsAreCandidates_data();
    void onlyExactTextsAreCandidates();
    void riskValueDrawsOnlyThatValue();
    void drawsUntilNoneLeft();
    void pickTakesKthCandidateInKeyOrder_data();
    void pickTakesKthCandidateInKeyOrder();
    void noTypeChosenLooksForTheEmptyType();
    void failedMarkShowsNoQuestion();
    void missingFieldsDrawAsEmptyTexts();
    void withoutDatabaseNothingIsFound_data();
    void withoutDatabaseNothingIsFound();
    void drawMarksExactlyTheRowItShows_data();
    void drawMarksExactlyTheRowItShows();
    void riskTypeWithoutValueAsksForValue();
    void failedReadsSayWhy_data();
    void failedReadsSayWhy();
    void readerHoldingTheFileKeepsTheDrawOut();
};

void TestQuestionDraw::onlyExactTextsAreCandidates_data()
{
    // The bank columns are QVariant so that a row can bind SQL NULL as well as text.
    QTest::addColumn<QVariant>("type");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QVariant>("flag");
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("candidate");

    // A default QVariant binds as NULL, which is kept apart from the empty text u""_s in the rows
    // below.
    const QVariant null;
    const auto row = [](const char *name, const QVariant &type, const QVariant &value, const QVariant &flag,
                         const QString &command,
                         bool candidate) { QTest::newRow(name) << type << value << flag << command << candidate; };
    const QVariant compulsory = u"必答题"_s;
    const QVariant risk = u"风险题"_s;
    const QVariant ten = u"10"_s;
    const QVariant twenty = u"20"_s;

    // Only the exact text "0" in 是否抽过 makes a candidate: "1", empty, NULL, " 0" and "00" do not,
    // so the match is on text and not on a number.
    row("flag 0", compulsory, ten, u"0"_s, u"必答题"_s, true);
    row("flag 1", compulsory, ten, u"1"_s, u"必答题"_s, false);
    row("flag empty", compulsory, ten, u""_s, u"必答题"_s, false);
    row("flag null", compulsory, ten, null, u"必答题"_s, false);
    row("flag with a blank", compulsory, ten, u" 0"_s, u"必答题"_s, false);
    row("flag 00", compulsory, ten, u"00"_s, u"必答题"_s, false);
    // The type must match exactly as well: a trailing blank leaves the row out.
    row("type with a blank", u"必答题 "_s, ten, u"0"_s, u"必答题"_s, false);
    row("other type", u"抢答题"_s, ten, u"0"_s, u"必答题"_s, false);
    row("抢答题", u"抢答题"_s, ten, u"0"_s, u"抢答题"_s, true);
    // A value command matches 分值 as text, so "20 ", "20.0" and "020" are not selected by "20".
    row("value 20", risk, twenty, u"0"_s, u"20"_s, true);
    row("value 10 under 20", risk, ten, u"0"_s, u"20"_s, false);
    row("value 20 with a blank", risk, u"20 "_s, u"0"_s, u"20"_s, false);
    row("value 20.0", risk, u"20.0"_s, u"0"_s, u"20"_s, false);
    row("value 020", risk, u"020"_s, u"0"_s, u"20"_s, false);
    row("value 20 drawn", risk, twenty, u"1"_s, u"20"_s, false);
    row("value 30", risk, u"30"_s, u"0"_s, u"30"_s, true);
    // A value command draws only 风险题, so a 必答题 worth 10 is not counted under "10".
    row("必答题 under value 10", compulsory, ten, u"0"_s, u"10"_s, false);
    // 风险题 alone counts every value, even one no value command selects.
    row("any value under 风险题", risk, u"20 "_s, u"0"_s, u"风险题"_s, true);
    row("value null under 风险题", risk, null, u"0"_s, u"风险题"_s, true);
    row("drawn under 风险题", risk, twenty, u"1"_s, u"风险题"_s, false);
}

// One question in the bank: the count of the command and the draw after it
// agree on whether it is a candidate.
void TestQuestionDraw::onlyExactTextsAreCandidates()
{
    QFETCH(QVariant, type);
    QFETCH(QVariant, value);
    QFETCH(QVariant, flag);
    QFETCH(QString, command);
    QFETCH(bool, candidate);

    TempContest contest;
    QVERIFY2(contest.isValid(), qPrintable(contest.error()));
    QVERIFY(
        contest.execute(u"insert into 题库 (类型,题目,答案,限时,分值,是否抽过) values (?,'唯一的题','答案','30',?,?)"_s,
            { type, value, flag }));

    ContestState state;
    DbConnection connection;
    QVERIFY(MainConnection::open(connection, contest.folder()));
    ContestScreen screen(state, connection);
    ScreenTrace trace(screen);
    runSelection(screen, command);
    // Selecting shows countLine(1) for the single candidate; otherwise there is no count line and
    // the none-left error appears instead.
    QCOMPARE(screen.screen().countLine, candidate ? countLine(1) : QString());
    QCOMPARE(trace.entries.contains(u"message:错误:"_s + noneLeft), !candidate);

    if (command == u"风险题")
        return; // the type is not chosen until a value is
    // Cleared so that the next check sees only what the draw reports, not the count's message.
    trace.entries.clear();
    screen.drawQuestion();
    // When nothing is drawn, state.drawnQuestion keeps its default and its text stays empty.
    QCOMPARE(state.drawnQuestion.text, candidate ? u"唯一的题"_s : QString());
    QCOMPARE(trace.entries.contains(u"message:错误:"_s + noneLeft), !candidate);
}

void TestQuestionDraw::riskValueDrawsOnlyThatValue()
{
    TempContest contest;
    QVERIFY2(contest.isValid(), qPrintable(contest.error()));
    // Four questions at each value, plus one whose 分值 is "20 " with a blank, which is not a
    // candidate for 20.
    QSet<QString> twenties;
    for (int i = 0; i < 4; ++i) {
        contest.addQuestion(u"风险题"_s, u"十%1"_s.arg(i), u"答案"_s, u"30"_s, u"10"_s);
        twenties << u"二十%1"_s.arg(i);
        contest.addQuestion(u"风险题"_s, u"二十%1"_s.arg(i), u"答案"_s, u"30"_s, u"20"_s);
        contest.addQuestion(u"风险题"_s, u"三十%1"_s.arg(i), u"答案"_s, u"30"_s, u"30"_s);
    }
    contest.addQuestion(u"风险题"_s, u"二十带空格"_s, u"答案"_s, u"30"_s, u"20 "_s);

    ContestState state;
    DbConnection connection;
    QVERIFY(MainConnection::open(connection, contest.folder()));
    ContestScreen screen(state, connection);
    screen.selectRiskValue(20);
    QSet<QString> drawn;
    // Four draws at value 20 must return exactly the four 二十 texts, one each, and never a 10, a 30
    // or the blank-padded one.
    for (int i = 0; i < 4; ++i) {
        screen.drawQuestion();
        drawn << state.drawnQuestion.text;
    }
    QCOMPARE(drawn, twenties);

    ScreenTrace trace(screen);
    // A fifth draw finds none left, even though the "20 " row is still unmarked.
    screen.drawQuestion();
    QVERIFY(trace.entries.contains(u"message:错误:"_s + noneLeft));
    // Only rows whose 分值 is exactly "20" are marked; the "20 " row fails the comparison and must
    // still read "0".
    for (const Question &q : contest.questions())
        QCOMPARE(q.drawnFlag, q.value == u"20" ? u"1"_s : u"0"_s);
}

// Three 必答题 among other questions, drawn by the clock-seeded pick.
void TestQuestionDraw::drawsUntilNoneLeft()
{
    TempContest contest;
    QVERIFY2(contest.isValid(), qPrintable(contest.error()));
    contest.addQuestion(u"抢答题"_s, u"抢答"_s);
    const qint64 first = contest.addQuestion(u"必答题"_s, u"一"_s, u"答一"_s, u"10"_s);
    contest.addQuestion(u"风险题"_s, u"风险"_s);
    const qint64 second = contest.addQuestion(u"必答题"_s, u"二"_s, u"答二"_s, u"20"_s);
    const qint64 third = contest.addQuestion(u"必答题"_s, u"三"_s, u"答三"_s, u"30"_s);
    const QHash<QString, qint64> ids { { u"一"_s, first }, { u"二"_s, second }, { u"三"_s, third } };

    ContestState state;
    DbConnection connection;
    QVERIFY(MainConnection::open(connection, contest.folder()));
    ContestScreen screen(state, connection);
    screen.selectQuestionType(u"必答题"_s);
    // Only the three 必答题 are counted; the 抢答题 and 风险题 rows in between are not.
    QCOMPARE(screen.screen().countLine, countLine(3));

    QSet<QString> shown;
    // left is the count expected after each draw: 2, then 1, then 0, so the count line is
    // recomputed after every mark.
    for (int left = 2; left >= 0; --left) {
        screen.drawQuestion();
        const Question q = state.drawnQuestion;
        QVERIFY(ids.contains(q.text));
        // The drawn question carries the key that addQuestion returned for that text.
        QCOMPARE(q.id, ids.value(q.text));
        QCOMPARE(screen.screen().questionText, q.text);
        QCOMPARE(screen.screen().answerText, q.answer);
        // The countdown starts from the question's 限时 text.
        QCOMPARE(screen.screen().countdownText, q.timeLimit);
        QCOMPARE(screen.screen().countLine, countLine(left));
        // Committed while the screen's connection is still open: another
        // connection, as after a restart, sees the mark.
        QCOMPARE(contest.questionFlag(q.id), u"1"_s);
        shown << q.text;
    }
    QCOMPARE(shown.size(), 3);

    // A draw with none left must leave the screen and the drawn question exactly as they were.
    const ContestScreenState before = screen.screen();
    const Question last = state.drawnQuestion;
    ScreenTrace trace(screen);
    screen.drawQuestion();
    QCOMPARE(trace.entries.last(), u"message:错误:"_s + noneLeft);
    QCOMPARE(screen.screen(), before);
    QCOMPARE(state.drawnQuestion, last);

    // Exactly the three drawn 必答题 are marked; the other types keep "0".
    for (const Question &q : contest.questions())
        QCOMPARE(q.drawnFlag, ids.contains(q.text) ? u"1"_s : u"0"_s);

    // A new run on the same file still finds them drawn.
    ContestState restarted;
    DbConnection reopened;
    QVERIFY(MainConnection::open(reopened, contest.folder()));
    ContestScreen again(restarted, reopened);
    // A fresh screen on the reopened file counts nothing, so no count line is shown.
    again.selectQuestionType(u"必答题"_s);
    QCOMPARE(again.screen().countLine, QString());
}

void TestQuestionDraw::pickTakesKthCandidateInKeyOrder_data()
{
    // k is the index that the replaced pick returns among the candidates.
    QTest::addColumn<int>("k");
    QTest::addColumn<QString>("expected");
    QTest::newRow("first") << 0 << u"甲"_s;
    QTest::newRow("middle") << 1 << u"乙"_s;
    QTest::newRow("last") << 2 << u"丙"_s;
}

void TestQuestionDraw::pickTakesKthCandidateInKeyOrder()
{
    QFETCH(int, k);
    QFETCH(QString, expected);

    // Candidates 甲, 乙, 丙 in 编号 order, with non-candidates between them.
    TempContest contest;
    QVERIFY2(contest.isValid(), qPrintable(contest.error()));
    // A row already marked "1" and, further down, one with an empty flag lie between the
    // candidates; neither is counted, so the pick is asked to choose among 3.
    contest.addQuestion(u"必答题"_s, u"已抽"_s, u"答案"_s, u"30"_s, u"10"_s, u"1"_s);
    contest.addQuestion(u"必答题"_s, u"甲"_s);
    contest.addQuestion(u"抢答题"_s, u"抢答"_s);
    contest.addQuestion(u"必答题"_s, u"乙"_s);
    contest.addQuestion(u"必答题"_s, u"无标记"_s, u"答案"_s, u"30"_s, u"10"_s, u""_s);
    contest.addQuestion(u"必答题"_s, u"丙"_s);

    ContestState state;
    // Set directly, with no selection call, so no count runs before the draw.
    state.currentType = u"必答题"_s;
    DbConnection connection;
    QVERIFY(MainConnection::open(connection, contest.folder()));
    ContestScreen screen(state, connection);
    QList<int> asked;
    // Replaces the clock-seeded pick: it records each n it is asked for and returns k.
    screen.setRandomPick([&asked, k](int n) {
        asked << n;
        return k;
    });
    screen.drawQuestion();
    // The pick is asked once, with n = 3, and index k maps to the k-th candidate in 编号 order.
    QCOMPARE(asked, QList<int> { 3 });
    QCOMPARE(state.drawnQuestion.text, expected);
    // After one of the three is drawn, the count line shows 2.
    QCOMPARE(screen.screen().countLine, countLine(2));
}

// Before any type is chosen the draw asks for questions whose 类型 is the
// empty text (not NULL, which no row equals).
void TestQuestionDraw::noTypeChosenLooksForTheEmptyType()
{
    TempContest contest;
    QVERIFY2(contest.isValid(), qPrintable(contest.error()));
    contest.addQuestion(u"必答题"_s, u"必答"_s);
    // The empty-text type is the one that a draw with no type chosen looks for.
    contest.addQuestion(u""_s, u"无类型"_s);

    ContestState state;
    DbConnection connection;
    QVERIFY(MainConnection::open(connection, contest.folder()));
    ContestScreen screen(state, connection);
    screen.drawQuestion();
    QCOMPARE(state.drawnQuestion.text, u"无类型"_s);
    // The only empty-type question is drawn, so the count line afterwards shows 0.
    QCOMPARE(screen.screen().countLine, countLine(0));
}

// A bank that can be read but not written: the question is not shown as drawn.
void TestQuestionDraw::failedMarkShowsNoQuestion()
{
    TempContest contest;
    QVERIFY2(contest.isValid(), qPrintable(contest.error()));
    const qint64 id = contest.addQuestion(u"必答题"_s, u"新题"_s);
    // Every update on 题库 aborts with this text, so reading works and only the mark fails.
    QVERIFY(contest.execute(u"create trigger refuse before update on 题库 "
                            "begin select raise(abort, 'disk I/O error'); end"_s));

    ContestState state;
    state.currentType = u"必答题"_s;
    // A question already on screen beforehand, which a failed draw must not replace.
    state.drawnQuestion = Question { 7, {}, u"旧题"_s, u"旧答案"_s, u"17"_s, {}, {} };
    DbConnection connection;
    QVERIFY(MainConnection::open(connection, contest.folder()));
    ContestScreen screen(state, connection);
    // A screen showing the old question with its answer card open and a countdown running each
    // second.
    ContestScreenState before;
    before.countLine = countLine(4);
    before.questionText = u"旧题"_s;
    before.answerText = u"旧答案"_s;
    before.answerCardVisible = true;
    before.answerTextVisible = true;
    before.countdownText = u"17"_s;
    before.countdownInterval = 1000;
    screen.setScreen(before);
    ScreenTrace trace(screen);

    screen.drawQuestion();

    // The failed draw produces exactly three entries in this order: the timer stops, the screen
    // refreshes with the old count line unchanged, and an error names the failed mark.
    QCOMPARE(trace.entries.size(), 3);
    QCOMPARE(trace.entries.at(0), u"timer:0"_s);
    QCOMPARE(trace.entries.at(1), u"screen:"_s + countLine(4));
    QVERIFY2(trace.entries.at(2).startsWith(u"message:错误:抽到的题目无法在题库中标记为已抽过"_s),
        qPrintable(trace.entries.at(2)));
    // The error carries the database's own text raised by the trigger.
    QVERIFY2(trace.entries.at(2).contains(u"disk I/O error"_s), qPrintable(trace.entries.at(2)));

    // The answer is hidden and the countdown stopped, but the old question and countdown texts
    // stay, and the row keeps its "0" flag.
    ContestScreenState expected = before;
    expected.answerCardVisible = false;
    expected.answerTextVisible = false;
    expected.countdownInterval = 0;
    QCOMPARE(screen.screen(), expected);
    QCOMPARE(state.drawnQuestion.text, u"旧题"_s);
    QCOMPARE(contest.questionFlag(id), u"0"_s);
}

void TestQuestionDraw::missingFieldsDrawAsEmptyTexts()
{
    TempContest contest;
    QVERIFY2(contest.isValid(), qPrintable(contest.error()));
    // A row with only 类型 and the flag set; 题目, 答案, 限时 and 分值 are left NULL.
    QVERIFY(contest.execute(u"insert into 题库 (类型,是否抽过) values ('必答题','0')"_s));

    ContestState state;
    state.currentType = u"必答题"_s;
    DbConnection connection;
    QVERIFY(MainConnection::open(connection, contest.folder()));
    ContestScreen screen(state, connection);
    screen.drawQuestion();
    // The bank assigned the row a key greater than 0, which the draw reports.
    QVERIFY(state.drawnQuestion.id > 0);
    // The NULL columns are shown as empty texts, and the row is still marked.
    QCOMPARE(screen.screen().questionText, QString());
    QCOMPARE(screen.screen().countdownText, QString());
    QCOMPARE(screen.screen().countLine, countLine(0));
    QCOMPARE(contest.questionFlag(state.drawnQuestion.id), u"1"_s);
}

void TestQuestionDraw::withoutDatabaseNothingIsFound_data()
{
    QTest::addColumn<bool>("closedAfterADraw");
    // Never opened: the screen is built on a connection that is not open.
    QTest::newRow("never opened") << false;
    // The screen's owner closed the connection (the window went) while the screen lives on.
    QTest::newRow("closed after a draw") << true;
}

// A connection that is not open: every count and draw says so, and nothing is drawn.
void TestQuestionDraw::withoutDatabaseNothingIsFound()
{
    QFETCH(bool, closedAfterADraw);

    TempContest contest;
    QVERIFY2(contest.isValid(), qPrintable(contest.error()));
    contest.addQuestion(u"必答题"_s, u"一"_s);
    contest.addQuestion(u"必答题"_s, u"二"_s);
    ContestState state;
    DbConnection connection;
    // The screen is built before the connection is opened, and in both rows it keeps working on
    // that same connection object.
    ContestScreen screen(state, connection);
    if (closedAfterADraw) {
        QVERIFY(MainConnection::open(connection, contest.folder()));
        screen.selectQuestionType(u"必答题"_s);
        screen.drawQuestion();
        QVERIFY(!state.drawnQuestion.text.isEmpty());
        connection.close();
    }
    const Question shown = state.drawnQuestion;
    ScreenTrace trace(screen);
    screen.selectQuestionType(u"必答题"_s);
    screen.drawQuestion();
    // Exactly two errors, one from the count and one from the draw, each saying the database is
    // not open and neither claiming that no question is left.
    const QStringList messages = trace.entries.filter(u"message:错误:"_s);
    QCOMPARE(messages.size(), 2);
    QVERIFY2(messages.at(0).contains(u"无法统计题库中未抽过的题目"_s), qPrintable(messages.at(0)));
    QVERIFY2(messages.at(1).contains(u"无法从题库中抽题"_s), qPrintable(messages.at(1)));
    for (const QString &message : messages) {
        QVERIFY2(message.contains(u"数据库未打开"_s), qPrintable(message));
        QVERIFY(!message.contains(noneLeft));
    }
    QCOMPARE(screen.screen().countLine, QString());
    // The question shown before the connection was closed stays as it was.
    QCOMPARE(state.drawnQuestion, shown);
    int marked = 0;
    for (const Question &q : contest.questions())
        marked += q.drawnFlag == u"1"_s;
    // Only the one draw made while the connection was open left a mark.
    QCOMPARE(marked, closedAfterADraw ? 1 : 0);
}

void TestQuestionDraw::drawMarksExactlyTheRowItShows_data()
{
    QTest::addColumn<QString>("table");
    // The fourth key belongs to the 抢答题, which shares 编号 values with the candidates in the
    // plain-table rows.
    QTest::addColumn<QVariantList>("keys"); // 编号 of 甲, 乙, 丙 and of the drawn 抢答题 after them

    const QString keyed = u"create table 题库 (编号 INTEGER PRIMARY KEY AUTOINCREMENT, 类型 TEXT, 题目 TEXT, "
                          "答案 TEXT, 限时 TEXT, 分值 TEXT, 是否抽过 TEXT)"_s;
    // Files made elsewhere: 编号 is a plain column that may repeat or stay empty.
    const QString plain = u"create table 题库 (编号 INTEGER, 类型 TEXT, 题目 TEXT, 答案 TEXT, 限时 TEXT, "
                          "分值 TEXT, 是否抽过 TEXT)"_s;
    // 编号 is an autoincrement key here, so all four rows get distinct keys 1 to 4.
    QTest::newRow("编号 is the key") << keyed << QVariantList { 1, 2, 3, 4 };
    // 甲, 乙 and the 抢答题 all share 编号 1.
    QTest::newRow("编号 repeats") << plain << QVariantList { 1, 1, 2, 1 };
    // 甲, 乙 and the 抢答题 all have a NULL 编号; only 丙 has one.
    QTest::newRow("编号 empty") << plain << QVariantList { QVariant(), QVariant(), 5, QVariant() };
}

// Three candidates and a question of another type sharing their 编号: each
// draw marks the one row it shows and no other, until none is left.
void TestQuestionDraw::drawMarksExactlyTheRowItShows()
{
    QFETCH(QString, table);
    QFETCH(QVariantList, keys);

    TempContest contest;
    QVERIFY2(contest.isValid(), qPrintable(contest.error()));
    // The table is recreated with the layout from the data row.
    QVERIFY(contest.execute(u"drop table 题库"_s));
    QVERIFY(contest.execute(table));
    const QStringList texts { u"甲"_s, u"乙"_s, u"丙"_s, u"抢答"_s };
    for (int i = 0; i < 4; ++i) {
        // Inserted by position, so a NULL key really is stored as NULL.
        QVERIFY(contest.execute(u"insert into 题库 values (?, ?, ?, '答案', '30', '10', '0')"_s,
            { keys.at(i), i < 3 ? u"必答题"_s : u"抢答题"_s, texts.at(i) }));
    }

    ContestState state;
    state.currentType = u"必答题"_s;
    DbConnection connection;
    QVERIFY(MainConnection::open(connection, contest.folder()));
    ContestScreen screen(state, connection);
    // The last candidate each time: 丙, then 乙, then 甲.
    screen.setRandomPick([](int n) { return n - 1; });
    QSet<QString> shown;
    for (int left = 2; left >= 0; --left) {
        screen.drawQuestion();
        QCOMPARE(screen.screen().countLine, countLine(left));
        shown << screen.screen().questionText;
        QSet<QString> marked;
        // After each draw the marked set must equal the shown set and every other flag must still
        // be "0", so a mark that also hit a row sharing the 编号 would fail here.
        for (const Question &q : contest.questions()) {
            if (q.drawnFlag == u"1"_s)
                marked << q.text;
            else
                QCOMPARE(q.drawnFlag, u"0"_s);
        }
        QCOMPARE(marked, shown);
    }
    // All three candidates are drawn, and the 抢答题 never is.
    QCOMPARE(shown, (QSet<QString> { u"甲"_s, u"乙"_s, u"丙"_s }));

    ScreenTrace trace(screen);
    screen.drawQuestion();
    QCOMPARE(trace.entries.last(), u"message:错误:"_s + noneLeft);
}

// 风险题 chosen after 必答题, no value yet: the draw asks for one and changes
// nothing, neither the bank nor the screen.
void TestQuestionDraw::riskTypeWithoutValueAsksForValue()
{
    TempContest contest;
    QVERIFY2(contest.isValid(), qPrintable(contest.error()));
    contest.addQuestion(u"必答题"_s, u"必答"_s);
    contest.addQuestion(u"风险题"_s, u"风险二十"_s, u"答案"_s, u"45"_s, u"20"_s);

    ContestState state;
    DbConnection connection;
    QVERIFY(MainConnection::open(connection, contest.folder()));
    ContestScreen screen(state, connection);
    screen.selectQuestionType(u"必答题"_s);
    // 风险题 is chosen after 必答题, with no value yet.
    screen.selectRiskType();
    const ContestScreenState before = screen.screen();
    ScreenTrace trace(screen);

    screen.drawQuestion();
    // The draw does only two things: it refreshes the screen with the unchanged count line and
    // then asks for a value.
    QCOMPARE(
        trace.entries, (QStringList { u"screen:"_s + before.countLine, u"message:错误:请先选择分值：10、20 或 30"_s }));
    QCOMPARE(screen.screen(), before);
    // Nothing was ever drawn, so drawnQuestion is still a default Question.
    QCOMPARE(state.drawnQuestion, Question());
    for (const Question &q : contest.questions())
        QCOMPARE(q.drawnFlag, u"0"_s);

    // A value, and the draw takes a risk question of it.
    screen.selectRiskValue(20);
    screen.drawQuestion();
    QCOMPARE(state.drawnQuestion.text, u"风险二十"_s);
    // Another type ends the wait for a value as well.
    screen.selectRiskType();
    screen.selectQuestionType(u"必答题"_s);
    screen.drawQuestion();
    QCOMPARE(state.drawnQuestion.text, u"必答"_s);
}

void TestQuestionDraw::failedReadsSayWhy_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("why");
    // lock keeps the file inside another connection's exclusive transaction; drop renames 题库 away,
    // so every read fails with the message below.
    QTest::newRow("held by another program") << u"lock"_s << u"数据库被其他程序占用"_s;
    QTest::newRow("table gone") << u"drop"_s << u"no such table"_s;
}

// A count or a draw that cannot read the bank says what failed and why, with
// the file's path, soon, and marks nothing: it never claims that no question is left.
void TestQuestionDraw::failedReadsSayWhy()
{
    QFETCH(QString, fault);
    QFETCH(QString, why);

    TempContest contest;
    QVERIFY2(contest.isValid(), qPrintable(contest.error()));
    contest.addQuestion(u"必答题"_s, u"一"_s);
    contest.addQuestion(u"必答题"_s, u"二"_s);
    ContestState state;
    DbConnection connection;
    QVERIFY(MainConnection::open(connection, contest.folder()));
    ContestScreen screen(state, connection);
    // The first selection runs while the file is still free.
    screen.selectQuestionType(u"必答题"_s);

    // Another connection takes the file's exclusive lock, as a database
    // browser in the middle of a write does.
    DbConnection other;
    QVERIFY(other.open(contest.databasePath()));
    // The fault takes effect only after the screen has already selected a type.
    QVERIFY(other.execute(fault == u"lock"_s ? u"begin exclusive"_s : u"alter table 题库 rename to 旧题库"_s));

    ScreenTrace trace(screen);
    QElapsedTimer clock;
    clock.start();
    screen.selectQuestionType(u"必答题"_s);
    // restart() returns the time spent by the count and starts timing the draw.
    const qint64 countMs = clock.restart();
    screen.drawQuestion();
    const qint64 drawMs = clock.elapsed();

    const QStringList messages = trace.entries.filter(u"message:错误:"_s);
    QCOMPARE(messages.size(), 2);
    QVERIFY2(messages.at(0).contains(u"无法统计"_s), qPrintable(messages.at(0)));
    QVERIFY2(messages.at(1).contains(u"无法从题库中抽题"_s), qPrintable(messages.at(1)));
    for (const QString &message : messages) {
        QVERIFY2(message.contains(why), qPrintable(message));
        // Each message names the file by its absolute path.
        QVERIFY2(message.contains(QFileInfo(contest.databasePath()).absoluteFilePath()), qPrintable(message));
        QVERIFY(!message.contains(noneLeft));
    }
    // The screen waits at most a short moment for the lock, never seconds.
    QVERIFY2(countMs < 1500 && drawMs < 1500, qPrintable(u"%1 ms, %2 ms"_s.arg(countMs).arg(drawMs)));
    // The failed count clears the count line, and nothing is drawn.
    QCOMPARE(screen.screen().countLine, QString());
    QCOMPARE(state.drawnQuestion, Question());

    // The fault is undone before the bank is checked for marks.
    QVERIFY(other.execute(fault == u"lock"_s ? u"rollback"_s : u"alter table 旧题库 rename to 题库"_s));
    for (const Question &q : contest.questions())
        QCOMPARE(q.drawnFlag, u"0"_s);
    // Once the file is free, the quiz master simply tries again.
    screen.drawQuestion();
    QVERIFY(!state.drawnQuestion.text.isEmpty());
}

// Another program in the middle of a read (a database browser with a query
// open) lets the draw count and pick, but not commit its mark: the draw is
// taken back whole and says why.
void TestQuestionDraw::readerHoldingTheFileKeepsTheDrawOut()
{
    TempContest contest;
    QVERIFY2(contest.isValid(), qPrintable(contest.error()));
    const qint64 id = contest.addQuestion(u"必答题"_s, u"唯一"_s);
    ContestState state;
    state.currentType = u"必答题"_s;
    DbConnection connection;
    QVERIFY(MainConnection::open(connection, contest.folder()));
    ContestScreen screen(state, connection);

    DbConnection reader;
    QVERIFY(reader.open(contest.databasePath()));
    // An open transaction that has read from 题库 keeps the reader's hold on the file, so the
    // screen's connection can still read but its mark cannot commit.
    QVERIFY(reader.execute(u"begin"_s));
    QVERIFY(reader.execute(u"select count(*) from 题库"_s));

    ScreenTrace trace(screen);
    screen.drawQuestion();
    // The last trace entry is the error about the failed mark, which must say that another program
    // holds the database.
    const QString message = trace.entries.last();
    QVERIFY2(message.startsWith(u"message:错误:抽到的题目无法在题库中标记为已抽过"_s), qPrintable(message));
    QVERIFY2(message.contains(u"数据库被其他程序占用"_s), qPrintable(message));
    // The draw is taken back whole: no question is recorded or shown.
    QCOMPARE(state.drawnQuestion, Question());
    QCOMPARE(screen.screen().questionText, QString());

    QVERIFY(reader.execute(u"rollback"_s));
    // With the reader released, the flag is still "0", so the mark did not persist.
    QCOMPARE(contest.questionFlag(id), u"0"_s);
    // The same draw now succeeds and marks the row.
    screen.drawQuestion();
    QCOMPARE(state.drawnQuestion.text, u"唯一"_s);
    QCOMPARE(contest.questionFlag(id), u"1"_s);
}

// Runs the tests without a GUI application; the moc include is needed because the Q_OBJECT class
// is declared in this .cpp.
QTEST_GUILESS_MAIN(TestQuestionDraw)
#include "tst_questiondraw.moc"
