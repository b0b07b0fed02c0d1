/*
 * Drives Scoreboard over a real score table built by ScoreboardFixture, in the order the screen
 * uses. readMaxScore takes the scale from font.ini, loadScores reads up to ten rows in id order
 * into state(), and layoutChart turns that state into rectangles and texts for each slot.
 * addPoints and deductPoints take slots numbered from 1 and change the stored score by 10, and
 * undo and redo walk back over clicks and roster changes. Many tests change the table behind the
 * board's back, through the fixture or a second connection, to check what a click, undo or load
 * then reports.
 */
#include "ChartGeometry.h"
#include "Scoreboard.h"
#include "ScoreboardFixture.h"

#include <QFileInfo>
#include <QTest>

#include <limits>

using namespace Qt::StringLiterals;

// Loading the score table, laying the chart out from it, and storing clicks.
class TestScoreboard : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void loadsRowsInIdOrder();
    void loadsAtMostTenRows_data();
    void loadsAtMostTenRows();
    void reloadAfterShorterRosterKeepsOldSlotsHidden();
    void oddRowsReadAsEmptyNameAndZero();
    void readsScale_data();
    void readsScale();
    void laysOutOccupiedSlots();
    void zeroScaleLaysBarsFlatButKeepsTexts();
    void clickChangesExactlyTheKthRow_data();
    void clickChangesExactlyTheKthRow();
    void threeClicksRaiseSlotTwoByThirty();
    void failedWriteKeepsOldScore();
    void vanishedRowIsReported_data();
    void vanishedRowIsReported();
    void clickWritesTheRowItShows();
    void undoPassesOverAVanishedTeam();
    void undoOfARosterShowsTheTeamsBeforeIt();
    void scoreAtTheLimitIsRefused_data();
    void scoreAtTheLimitIsRefused();
    void failedLoadSaysWhy_data();
    void failedLoadSaysWhy();
    void layoutReadsNothing();
    void extremeScoresStayOnPositionsTheWindowHolds();
};

void TestScoreboard::loadsRowsInIdOrder()
{
    ScoreboardFixture f({});
    // Inserted out of id order, with names and scores that sort differently.
    f.contest.execute(u"insert into 分数 (id, 选手, 分数) values (7, '甲', 10)"_s);
    f.contest.execute(u"insert into 分数 (id, 选手, 分数) values (3, '丙', 30)"_s);
    f.contest.execute(u"insert into 分数 (id, 选手, 分数) values (5, '乙', 20)"_s);
    Scoreboard board(f.scores);
    board.loadScores();

    // Loading must sort by id alone, so slots 1 to 3 hold ids 3, 5 and 7, that is 丙 30, 乙 20 and 甲
    // 10.
    QCOMPARE(board.state().teamCount, 3);
    QCOMPARE(board.state().spacing, 213);
    QCOMPARE(board.state().contestantNames[0], u"丙"_s);
    QCOMPARE(board.state().contestantNames[1], u"乙"_s);
    QCOMPARE(board.state().contestantNames[2], u"甲"_s);
    QCOMPARE(board.state().scores[0], 30);
    QCOMPARE(board.state().scores[1], 20);
    QCOMPARE(board.state().scores[2], 10);
}

void TestScoreboard::loadsAtMostTenRows_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("teamCount");
    QTest::addColumn<int>("spacing");

    QTest::newRow("empty table") << 0 << 0 << 1024;
    QTest::newRow("one") << 1 << 1 << 483;
    QTest::newRow("ten") << 10 << 10 << 41;
    // Twelve rows scored 10 to 120: only the first ten ids load, so slot ten shows 100 and the
    // spacing is the ten-team 41.
    QTest::newRow("twelve: the first ten") << 12 << 10 << 41;
}

void TestScoreboard::loadsAtMostTenRows()
{
    QFETCH(int, rows);
    QFETCH(int, teamCount);
    QFETCH(int, spacing);

    QList<int> scores;
    for (int i = 1; i <= rows; ++i)
        scores.append(i * 10);
    ScoreboardFixture f(scores);
    Scoreboard board(f.scores);
    board.readMaxScore();
    board.loadScores();
    const ChartLayout &layout = board.layoutChart();

    QCOMPARE(board.state().teamCount, teamCount);
    QCOMPARE(board.state().spacing, spacing);
    // All ten slots are checked: each loaded slot must be shown and every other slot hidden.
    for (int i = 0; i < 10; ++i) {
        QCOMPARE(layout.bySlot[i].shown, i < teamCount);
        if (i < teamCount) {
            QCOMPARE(board.state().scores[i], (i + 1) * 10);
            QCOMPARE(board.state().contestantNames[i], u"选手%1"_s.arg(i + 1));
        }
    }
}

void TestScoreboard::reloadAfterShorterRosterKeepsOldSlotsHidden()
{
    ScoreboardFixture f({ 10, 20, 30, 40, 50 });
    Scoreboard first(f.scores);
    first.loadScores();
    QVERIFY(f.contest.execute(u"delete from 分数 where 选手 in ('选手3', '选手4', '选手5')"_s));

    // A new opening on the same scores.
    Scoreboard second(f.scores);
    // The second board sees two rows, so slots 3 to 10 stay hidden and slot 2 sits at the two-team
    // left of 663, not the five-team 303.
    second.loadScores();
    const ChartLayout &layout = second.layoutChart();

    QCOMPARE(second.state().teamCount, 2);
    QCOMPARE(second.state().spacing, 303);
    for (int i = 0; i < 10; ++i) // the slots of the longer roster are not shown
        QCOMPARE(layout.bySlot[i].shown, i < 2);
    QCOMPARE(layout.bySlot[1].bar.left(), 663);
}

void TestScoreboard::oddRowsReadAsEmptyNameAndZero()
{
    ScoreboardFixture f({});
    // A row with NULL name and score, and one with an empty name: both load as teams, the NULLs
    // reading as an empty name and 0.
    QVERIFY(f.contest.execute(u"insert into 分数 (选手, 分数) values (NULL, NULL)"_s));
    QVERIFY(f.contest.execute(u"insert into 分数 (选手, 分数) values ('', 20)"_s));
    Scoreboard board(f.scores);
    board.readMaxScore();
    board.loadScores();
    const ChartLayout &layout = board.layoutChart();

    QCOMPARE(board.state().teamCount, 2);
    QCOMPARE(layout.bySlot[0].name, QString());
    QCOMPARE(layout.bySlot[0].score, u"0"_s);
    // Score 0 on the two-team layout gives a zero-height bar standing on the 553 baseline in slot
    // 1's column at 303.
    QCOMPARE(layout.bySlot[0].bar, QRect(303, 553, 57, 0));
    QCOMPARE(layout.bySlot[1].name, QString());
    QCOMPARE(layout.bySlot[1].score, u"20"_s);
}

void TestScoreboard::readsScale_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<int>("maxScore");

    // A missing font.ini, a missing max key or a value that is not a number all read as a scale of
    // 0.
    QTest::newRow("no settings file") << QByteArray() << 0;
    QTest::newRow("key missing") << QByteArray("[myset]\nq=28\n") << 0;
    QTest::newRow("number") << QByteArray("[myset]\nmax=300\n") << 300;
    QTest::newRow("not a number") << QByteArray("[myset]\nmax=abc\n") << 0;
}

void TestScoreboard::readsScale()
{
    QFETCH(QByteArray, ini);
    QFETCH(int, maxScore);

    // With −1 the fixture writes no font.ini, so each row alone decides what the file holds.
    ScoreboardFixture f({ 100 }, -1);
    if (!ini.isEmpty())
        f.contest.writeSettings(ini);
    Scoreboard board(f.scores);
    board.readMaxScore();
    QCOMPARE(board.state().maxScore, maxScore);
}

void TestScoreboard::laysOutOccupiedSlots()
{
    ScoreboardFixture f({ 100, 50, -10 });
    Scoreboard board(f.scores);
    board.readMaxScore();
    board.loadScores();
    const ChartLayout &layout = board.layoutChart();

    const SlotLayout &full = layout.bySlot[0];
    QVERIFY(full.shown);
    // Score 100 on scale 100 gives a full 400-pixel bar from 153 down to 553 and a 32-pixel label
    // 40 above it at 113. The name goes below, from 579, and the two 25 x 20 buttons sit at 556, 7
    // pixels apart.
    QCOMPARE(full.bar, QRect(213, 153, 57, 400));
    QCOMPARE(full.scoreLabel, QRect(213, 113, 57, 32));
    QCOMPARE(full.nameLabel, QRect(213, 579, 57, 176));
    QCOMPARE(full.plusButton, QRect(213, 556, 25, 20));
    QCOMPARE(full.minusButton, QRect(245, 556, 25, 20));
    QCOMPARE(full.name, u"选手1"_s);
    QCOMPARE(full.score, u"100"_s);

    // Half the scale gives 200 pixels, a top of 353 and the label at 313.
    QCOMPARE(layout.bySlot[1].bar, QRect(483, 353, 57, 200));
    QCOMPARE(layout.bySlot[1].scoreLabel.top(), 313);

    // Below zero: no bar, the label where the formula puts it.
    const SlotLayout &negative = layout.bySlot[2];
    QCOMPARE(negative.bar.height(), 0);
    // The label top 553 comes from 553 − (−40) − 40, using the negative height before the drawn
    // bar is held at 0.
    QCOMPARE(negative.scoreLabel.topLeft(), QPoint(753, 553));
    QCOMPARE(negative.score, u"-10"_s);
    QVERIFY(!layout.bySlot[3].shown);
}

void TestScoreboard::zeroScaleLaysBarsFlatButKeepsTexts()
{
    // −1 leaves out font.ini, so readMaxScore yields 0 and every bar lies flat, while names and
    // scores are still shown.
    ScoreboardFixture f({ 120, -30 }, -1);
    Scoreboard board(f.scores);
    board.readMaxScore();
    board.loadScores();
    const ChartLayout &layout = board.layoutChart();

    for (int i = 0; i < 2; ++i) {
        QVERIFY(layout.bySlot[i].shown);
        QCOMPARE(layout.bySlot[i].bar.top(), 553);
        QCOMPARE(layout.bySlot[i].bar.height(), 0);
        QCOMPARE(layout.bySlot[i].scoreLabel.top(), 513);
    }
    QCOMPARE(layout.bySlot[0].score, u"120"_s);
    QCOMPARE(layout.bySlot[1].score, u"-30"_s);
}

void TestScoreboard::clickChangesExactlyTheKthRow_data()
{
    QTest::addColumn<int>("slot");
    QTest::addColumn<bool>("add");
    QTest::addColumn<QList<int>>("stored");
    QTest::addColumn<QString>("label");

    // Roster 50, 0, 50, 20: equal scores and a zero, so a wrong row shows.
    QTest::newRow("+ slot 1") << 1 << true << QList<int> { 60, 0, 50, 20 } << u"60"_s;
    // Deducting 10 from 0 goes below zero: no bar is drawn, and the label top is 553 + 40 − 40 =
    // 553.
    QTest::newRow("- slot 2 below zero") << 2 << false << QList<int> { 50, -10, 50, 20 } << u"-10"_s;
    QTest::newRow("+ slot 3") << 3 << true << QList<int> { 50, 0, 60, 20 } << u"60"_s;
    QTest::newRow("- slot 4, the last") << 4 << false << QList<int> { 50, 0, 50, 10 } << u"10"_s;
}

void TestScoreboard::clickChangesExactlyTheKthRow()
{
    QFETCH(int, slot);
    QFETCH(bool, add);
    QFETCH(QList<int>, stored);
    QFETCH(QString, label);

    ScoreboardFixture f({ 50, 0, 50, 20 });
    Scoreboard board(f.scores);
    board.readMaxScore();
    board.loadScores();
    board.layoutChart();

    // Slots are numbered from 1, so slot k is index k − 1 in both state and layout.
    const Outcome outcome = add ? board.addPoints(slot) : board.deductPoints(slot);
    QVERIFY2(outcome.ok, qPrintable(outcome.error));
    QCOMPARE(f.storedScores(), stored);
    QCOMPARE(board.state().scores[slot - 1], stored[slot - 1]);
    const SlotLayout &changed = board.layout().bySlot[slot - 1];
    QCOMPARE(changed.score, label);
    // With the fixture's default scale of 100 each point is 4 pixels, and a negative score draws
    // no bar.
    QCOMPARE(changed.bar.height(), std::max(0, stored[slot - 1] * 4));
    QCOMPARE(changed.scoreLabel.top(), 553 - stored[slot - 1] * 4 - 40);
}

void TestScoreboard::threeClicksRaiseSlotTwoByThirty()
{
    ScoreboardFixture f({ 100, 100, 100, 100, 100 });
    Scoreboard board(f.scores);
    board.readMaxScore();
    board.loadScores();
    board.layoutChart();

    for (int click = 1; click <= 3; ++click) {
        QVERIFY(board.addPoints(2).ok);
        // Gives 110, 120 and 130: each click adds 10 to the stored row and to the bar shown.
        const int expected = 100 + 10 * click;
        QCOMPARE(f.storedScores(), (QList<int> { 100, expected, 100, 100, 100 }));
        // Past the scale the bar keeps growing out of its 400 pixels.
        QCOMPARE(board.layout().bySlot[1].bar, QRect(303, 553 - expected * 4, 57, expected * 4));
        QCOMPARE(board.layout().bySlot[1].score, QString::number(expected));
    }
}

void TestScoreboard::failedWriteKeepsOldScore()
{
    ScoreboardFixture f({ 100, 100, 100 });
    // The trigger makes every update on the score table fail, so the click's write is refused.
    QVERIFY(f.contest.execute(u"create trigger refuse before update on 分数 "
                              u"begin select raise(abort, 'refused'); end"_s));
    Scoreboard board(f.scores);
    board.readMaxScore();
    board.loadScores();
    board.layoutChart();

    const Outcome outcome = board.addPoints(2);
    QVERIFY(!outcome.ok);
    // The error names the slot and the score the team stays at.
    QVERIFY(outcome.error.contains(u"第2位"_s));
    QVERIFY(outcome.error.contains(u"100"_s));
    QCOMPARE(f.storedScores(), (QList<int> { 100, 100, 100 }));
    QCOMPARE(board.state().scores[1], 100);
    QCOMPARE(board.layout().bySlot[1].score, u"100"_s);
    QCOMPARE(board.layout().bySlot[1].bar.height(), 400);

    // Once the store takes writes again, the next click counts from the kept score.
    QVERIFY(f.contest.execute(u"drop trigger refuse"_s));
    QVERIFY(board.addPoints(2).ok);
    QCOMPARE(f.storedScores(), (QList<int> { 100, 110, 100 }));
}

void TestScoreboard::vanishedRowIsReported_data()
{
    QTest::addColumn<QString>("insert"); // run after 选手3's row was deleted
    QTest::addColumn<QList<int>>("stored");
    QTest::newRow("deleted") << QString() << QList<int> { 10, 20 };
    // Another program gave the row to a new team: the click must not score for it.
    QTest::newRow("row given to a new team")
        << u"insert into 分数 (id, 选手, 分数) values (3, '新队', 0)"_s << QList<int> { 10, 20, 0 };
}

void TestScoreboard::vanishedRowIsReported()
{
    QFETCH(QString, insert);
    QFETCH(QList<int>, stored);
    ScoreboardFixture f({ 10, 20, 30 });
    Scoreboard board(f.scores);
    board.readMaxScore();
    board.loadScores();
    board.layoutChart();
    // Another window cut the roster while the scoreboard was open.
    QVERIFY(f.contest.execute(u"delete from 分数 where 选手 = '选手3'"_s));
    // Either the row is simply gone, or id 3 now belongs to a different team at 0.
    if (!insert.isEmpty())
        QVERIFY(f.contest.execute(insert));

    // The slot still shows 选手3 at 30; the deduction must fail with a message naming the slot and
    // the team, and leave both the store and the shown 30 unchanged.
    const Outcome outcome = board.deductPoints(3);
    QVERIFY(!outcome.ok);
    QVERIFY2(outcome.error.contains(u"第3位选手“选手3”已不在分数表中"_s), qPrintable(outcome.error));
    QCOMPARE(f.storedScores(), stored);
    QCOMPARE(board.state().scores[2], 30);
    QCOMPARE(board.layout().bySlot[2].score, u"30"_s);
}

// 选手3's row went to a new team after its click: Ctrl+Z says so on the
// status line, touches no score and the next one takes 选手1's click back.
void TestScoreboard::undoPassesOverAVanishedTeam()
{
    ScoreboardFixture f({ 10, 20, 30 });
    Scoreboard board(f.scores);
    board.readMaxScore();
    board.loadScores();
    board.layoutChart();
    // 选手1 goes to 20 and 选手3 to 40 before another writer replaces 选手3's row with 新队 at id 3.
    QVERIFY(board.addPoints(1).ok);
    QVERIFY(board.addPoints(3).ok);
    QVERIFY(f.contest.execute(u"delete from 分数 where 选手 = '选手3'"_s));
    QVERIFY(f.contest.execute(u"insert into 分数 (id, 选手, 分数) values (3, '新队', 0)"_s));

    // The first undo finds 选手3 gone and still reports success while writing nothing; state keeps
    // the 40 it last showed.
    QVERIFY(board.undo().ok);
    QCOMPARE(f.storedScores(), (QList<int> { 20, 20, 0 }));
    QCOMPARE(board.state().scores[2], 40);
    QCOMPARE(board.statusLine(), u"上一步：选手3 已不在名单中，这一步无法撤销，已跳过"_s);
    // The skipped step has been used up, so the second undo reaches 选手1's click and puts 20 back
    // to 10.
    QVERIFY(board.undo().ok);
    QCOMPARE(f.storedScores(), (QList<int> { 10, 20, 0 }));
    QCOMPARE(board.state().scores[0], 10);
}

// Ctrl+Z after a shorter roster brings the third team's bar back with every
// name and score; Ctrl+Y takes it away again.
void TestScoreboard::undoOfARosterShowsTheTeamsBeforeIt()
{
    ScoreboardFixture f({ 10, 20, 30 });
    // The roster is replaced through the fixture's connection before the board exists, with 甲 and
    // 乙 at 100. Undo still reaches this change, so the history is not held by this Scoreboard
    // instance.
    QVERIFY(ContestRecordWrites::replaceRoster(f.connection, { u"甲"_s, u"乙"_s }, 100).ok);
    Scoreboard board(f.scores);
    board.readMaxScore();
    board.loadScores();
    board.layoutChart();
    QCOMPARE(board.state().teamCount, 2);

    QVERIFY(board.undo().ok);
    QCOMPARE(board.state().teamCount, 3);
    QCOMPARE(f.storedScores(), (QList<int> { 10, 20, 30 }));
    QCOMPARE(board.layout().bySlot[2].shown, true);
    QCOMPARE(board.layout().bySlot[2].name, u"选手3"_s);
    QCOMPARE(board.layout().bySlot[2].score, u"30"_s);
    QCOMPARE(board.statusLine(), u"上一步：撤销换名单，恢复了原名单和分数（Ctrl+Y 重新换名单）"_s);

    // Redo brings back the two-team roster at 100 each, and a click then adds 10 to 乙.
    QVERIFY(board.redo().ok);
    QCOMPARE(board.state().teamCount, 2);
    QCOMPARE(board.layout().bySlot[2].shown, false);
    QCOMPARE(board.layout().bySlot[0].name, u"甲"_s);
    QCOMPARE(board.layout().bySlot[1].score, u"100"_s);
    QVERIFY(board.addPoints(2).ok);
    QCOMPARE(f.storedScores(), (QList<int> { 100, 110 }));
}

// Another window deleted the first team and changed the third while the
// scoreboard was open: a click still writes the row its slot shows, adding to
// what that row holds now, and the label shows the stored result.
void TestScoreboard::clickWritesTheRowItShows()
{
    ScoreboardFixture f({ 100, 50, 200 });
    Scoreboard board(f.scores);
    board.readMaxScore();
    board.loadScores();
    board.layoutChart();
    // After these writes the table holds 选手2 at 50 and 选手3 at 500, while the board still shows
    // 100, 50 and 200.
    QVERIFY(f.contest.execute(u"delete from 分数 where 选手 = '选手1'"_s));
    QVERIFY(f.contest.execute(u"update 分数 set 分数 = 500 where 选手 = '选手3'"_s));

    // Slot 2 adds to the 50 stored now, giving 60.
    QVERIFY(board.addPoints(2).ok);
    QCOMPARE(f.storedScores(), (QList<int> { 60, 500 }));
    QCOMPARE(board.layout().bySlot[1].score, u"60"_s);

    // Slot 3 deducts from the stored 500, not from the 200 shown, so the bar becomes 490 × 4 =
    // 1960 pixels.
    QVERIFY(board.deductPoints(3).ok);
    QCOMPARE(f.storedScores(), (QList<int> { 60, 490 }));
    QCOMPARE(board.state().scores[2], 490);
    QCOMPARE(board.layout().bySlot[2].score, u"490"_s);
    QCOMPARE(board.layout().bySlot[2].bar.height(), 1960);

    // The deleted team's slot writes nothing anywhere.
    QVERIFY(!board.addPoints(1).ok);
    QCOMPARE(f.storedScores(), (QList<int> { 60, 490 }));
}

void TestScoreboard::scoreAtTheLimitIsRefused_data()
{
    QTest::addColumn<int>("score");
    QTest::addColumn<bool>("add");
    // Five below int's maximum plus 10 would overflow, and so would five above its minimum minus
    // 10; both clicks must be refused with 极限 and the team's name.
    QTest::newRow("+ past the top") << std::numeric_limits<int>::max() - 5 << true;
    QTest::newRow("- past the bottom") << std::numeric_limits<int>::min() + 5 << false;
}

void TestScoreboard::scoreAtTheLimitIsRefused()
{
    QFETCH(int, score);
    QFETCH(bool, add);

    ScoreboardFixture f({ 0, score });
    Scoreboard board(f.scores);
    board.loadScores();
    board.layoutChart();
    const Outcome outcome = add ? board.addPoints(2) : board.deductPoints(2);
    QVERIFY(!outcome.ok);
    QVERIFY2(outcome.error.contains(u"极限"_s) && outcome.error.contains(u"选手2"_s), qPrintable(outcome.error));
    QCOMPARE(f.storedScores(), (QList<int> { 0, score }));
    QCOMPARE(board.state().scores[1], score);
    // The other way still counts.
    QVERIFY((add ? board.deductPoints(2) : board.addPoints(2)).ok);
    QCOMPARE(f.storedScores(), (QList<int> { 0, add ? score - 10 : score + 10 }));
}

void TestScoreboard::failedLoadSaysWhy_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("why");
    QTest::newRow("held by another program") << u"lock"_s << u"数据库被其他程序占用"_s;
    QTest::newRow("table gone") << u"drop"_s << u"no such table"_s;
}

// A score table that cannot be read is said to be so, not shown as an empty
// roster; a click meanwhile writes nothing.
void TestScoreboard::failedLoadSaysWhy()
{
    QFETCH(QString, fault);
    QFETCH(QString, why);

    ScoreboardFixture f({ 10, 20 });
    Scoreboard board(f.scores);
    board.readMaxScore();
    QVERIFY(board.loadScores().ok);
    board.layoutChart();

    DbConnection other;
    QVERIFY(other.open(f.contest.databasePath()));
    // One row holds an exclusive transaction on a second connection; the other renames the table
    // away. Each row's why is text that both errors must contain.
    QVERIFY(other.execute(fault == u"lock"_s ? u"begin exclusive"_s : u"alter table 分数 rename to 旧分数"_s));

    // The click must fail with a message naming slot 1, its team and the 10 it stays at, plus the
    // cause.
    const Outcome click = board.addPoints(1);
    QVERIFY(!click.ok);
    QVERIFY2(click.error.contains(u"第1位选手“选手1”的分数没能存入数据库，仍为10分"_s), qPrintable(click.error));
    QVERIFY2(click.error.contains(why), qPrintable(click.error));

    // A fresh board's load must fail with the cause and the database's absolute path, and must
    // show no teams rather than an empty roster that looks read.
    Scoreboard reopened(f.scores);
    const Outcome loaded = reopened.loadScores();
    QVERIFY(!loaded.ok);
    QVERIFY2(loaded.error.contains(u"无法读取分数表"_s), qPrintable(loaded.error));
    QVERIFY2(loaded.error.contains(why), qPrintable(loaded.error));
    QVERIFY2(loaded.error.contains(QFileInfo(f.contest.databasePath()).absoluteFilePath()), qPrintable(loaded.error));
    QCOMPARE(reopened.state().teamCount, 0);

    // Undoes the change from the second connection so the table can be read again: the failed
    // click left 10 and 20 as they were.
    QVERIFY(other.execute(fault == u"lock"_s ? u"rollback"_s : u"alter table 旧分数 rename to 分数"_s));
    QCOMPARE(f.storedScores(), (QList<int> { 10, 20 }));
}

// Bars, scores and names all come from the last load: laying out again reads nothing.
void TestScoreboard::layoutReadsNothing()
{
    ScoreboardFixture f({ 10, 20 });
    Scoreboard board(f.scores);
    board.readMaxScore();
    board.loadScores();
    // After the load, every row is renamed and rescored and a third row is added.
    QVERIFY(f.contest.execute(u"update 分数 set 分数 = 90, 选手 = '改名'"_s));
    QVERIFY(f.contest.execute(u"insert into 分数 (选手, 分数) values ('新队', 0)"_s));

    // The layout still shows the two loaded teams with their old names and scores: 10 points give
    // a 40-pixel bar.
    const ChartLayout &layout = board.layoutChart();
    QCOMPARE(board.state().teamCount, 2);
    QVERIFY(!layout.bySlot[2].shown);
    QCOMPARE(layout.bySlot[0].score, u"10"_s);
    QCOMPARE(layout.bySlot[0].name, u"选手1"_s);
    QCOMPARE(layout.bySlot[0].bar.height(), 40);
    QCOMPARE(layout.bySlot[1].score, u"20"_s);
}

// Any score under any scale gives rectangles the window system can hold,
// computed without overflow, the bar standing on the baseline.
void TestScoreboard::extremeScoresStayOnPositionsTheWindowHolds()
{
    constexpr int most = std::numeric_limits<int>::max();
    constexpr int least = std::numeric_limits<int>::min();
    // Each scale gets a fresh contest holding both int extremes, a zero and a negative score.
    for (const int maxScore : { 1, -1, most, least }) {
        // −1 keeps the fixture from writing font.ini, and the next line writes one that holds only
        // this scale.
        ScoreboardFixture f({ most, least, 0, -10 }, -1);
        f.contest.writeSettings("[myset]\nmax=" + QByteArray::number(maxScore) + "\n");
        Scoreboard board(f.scores);
        board.readMaxScore();
        QCOMPARE(board.state().maxScore, maxScore);
        board.loadScores();
        const ChartLayout &layout = board.layoutChart();
        for (int i = 0; i < 4; ++i) {
            const SlotLayout &slot = layout.bySlot[i];
            for (const QRect &r : { slot.bar, slot.scoreLabel }) {
                // Both edges of the bar and of the label must stay within ±8000, whatever the
                // score and scale.
                QVERIFY2(std::abs(r.top()) < 8000 && std::abs(r.bottom()) < 8000,
                    qPrintable(u"max %1 slot %2: top %3"_s.arg(maxScore).arg(i + 1).arg(r.top())));
            }
            QCOMPARE(slot.scoreLabel.height(), 32);
            // QRect's bottom is top + height − 1, so the bar's standing on the 553 baseline is
            // checked as top plus height.
            if (slot.bar.height() > 0)
                QCOMPARE(slot.bar.top() + slot.bar.height(), 553);
        }
        QCOMPARE(layout.bySlot[0].score, QString::number(most));
        QCOMPARE(layout.bySlot[1].score, QString::number(least));
    }
}

QTEST_GUILESS_MAIN(TestScoreboard)
#include "tst_scoreboard.moc"
