/*
 * Checks ChartGeometry's slot placement across a 1024-pixel row and its bar arithmetic through
 * table-driven rows. For n teams of 57-pixel slots, the expected lefts fit spacing = (1024 − 57·n)
 * / (n + 1) rounded down, with each slot starting spacing + 57 after the one before, so the
 * remainder of the rounding lands in the right margin. The bar rows fix a baseline of 553, 400
 * pixels for a score equal to the scale, a label 40 pixels above the bar top, and truncation
 * toward zero.
 */
#include "ChartGeometry.h"

#include <QTest>

#include <limits>

class TestChartGeometry : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void spacingAndLefts_data();
    void spacingAndLefts();
    void bars_data();
    void bars();
};

void TestChartGeometry::spacingAndLefts_data()
{
    QTest::addColumn<int>("teamCount");
    QTest::addColumn<int>("spacing");
    QTest::addColumn<QList<int>>("lefts");
    QTest::addColumn<int>("rightMargin");

    // With no teams, the whole width is spacing and there are no lefts, so the margin check below
    // is skipped.
    QTest::newRow("0") << 0 << 1024 << QList<int> {} << 0;
    QTest::newRow("1") << 1 << 483 << QList<int> { 483 } << 484;
    QTest::newRow("2") << 2 << 303 << QList<int> { 303, 663 } << 304;
    QTest::newRow("3") << 3 << 213 << QList<int> { 213, 483, 753 } << 214;
    QTest::newRow("4") << 4 << 159 << QList<int> { 159, 375, 591, 807 } << 160;
    QTest::newRow("5") << 5 << 123 << QList<int> { 123, 303, 483, 663, 843 } << 124;
    // Six teams: 1024 − 342 = 682, and 682 / 7 is 97 with 3 left over, so the right margin is 97 +
    // 3 = 100.
    QTest::newRow("6") << 6 << 97 << QList<int> { 97, 251, 405, 559, 713, 867 } << 100;
    QTest::newRow("7") << 7 << 78 << QList<int> { 78, 213, 348, 483, 618, 753, 888 } << 79;
    QTest::newRow("8") << 8 << 63 << QList<int> { 63, 183, 303, 423, 543, 663, 783, 903 } << 64;
    QTest::newRow("9") << 9 << 51 << QList<int> { 51, 159, 267, 375, 483, 591, 699, 807, 915 } << 52;
    QTest::newRow("10") << 10 << 41 << QList<int> { 41, 139, 237, 335, 433, 531, 629, 727, 825, 923 } << 44;
}

void TestChartGeometry::spacingAndLefts()
{
    QFETCH(int, teamCount);
    QFETCH(int, spacing);
    QFETCH(QList<int>, lefts);
    QFETCH(int, rightMargin);

    QCOMPARE(ChartGeometry::spacingFor(teamCount), spacing);
    QList<int> actual;
    for (int k = 1; k <= teamCount; ++k)
        actual.append(ChartGeometry::slotLeft(k, spacing));
    QCOMPARE(actual, lefts);
    // The last slot's right edge is its left plus slotWidth; for three teams 1024 − (753 + 57) =
    // 214.
    if (teamCount > 0)
        QCOMPARE(1024 - (actual.last() + ChartGeometry::slotWidth), rightMargin);
}

void TestChartGeometry::bars_data()
{
    QTest::addColumn<int>("score");
    QTest::addColumn<int>("maxScore");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("labelTop");

    QTest::newRow("full scale") << 100 << 100 << 400 << 153 << 113;
    QTest::newRow("half") << 50 << 100 << 200 << 353 << 313;
    QTest::newRow("zero") << 0 << 100 << 0 << 553 << 513;
    // 10 × 400 / 300 = 13.33 truncates to 13, so the top is 553 − 13 = 540 and the label sits 40
    // higher, at 500.
    QTest::newRow("10 of 300 truncates 13.33") << 10 << 300 << 13 << 540 << 500;
    QTest::newRow("above the scale, not clamped") << 150 << 100 << 600 << -47 << -87;
    // A negative score gives a negative height, which moves the top below the baseline: 553 + 40 =
    // 593.
    QTest::newRow("negative") << -10 << 100 << -40 << 593 << 553;
    QTest::newRow("negative truncates toward zero") << -10 << 300 << -13 << 566 << 526;
    // A zero scale gives height 0 whatever the score, which leaves the bar on the baseline.
    QTest::newRow("no scale lays bars flat") << 250 << 0 << 0 << 553 << 513;
    // Far outside the window every bar looks the same: lengths stop at ten
    // full bars, so every position stays one the window system can hold.
    constexpr int most = std::numeric_limits<int>::max();
    constexpr int least = std::numeric_limits<int>::min();
    // The height stops at 4000, ten times the 400-pixel full bar, so the top is 553 − 4000 =
    // −3447.
    QTest::newRow("absurd score stops at ten full bars") << most << 1 << 4000 << -3447 << -3487;
    QTest::newRow("absurd negative score, scale 1") << least << 1 << -4000 << 4553 << 4513;
    QTest::newRow("just past the stop") << 1001 << 100 << 4000 << -3447 << -3487;
    // max ÷ min is just above −1, so 400 times it truncates to −399 and the top lands at 553 + 399
    // = 952.
    QTest::newRow("absurd negative scale") << most << least << -399 << 952 << 912;
    // min ÷ −1 would overflow an int; this row expects the positive stop of 4000 instead.
    QTest::newRow("negative scale, negative score") << least << -1 << 4000 << -3447 << -3487;
}

void TestChartGeometry::bars()
{
    QFETCH(int, score);
    QFETCH(int, maxScore);
    QFETCH(int, height);
    QFETCH(int, top);
    QFETCH(int, labelTop);

    QCOMPARE(ChartGeometry::barHeight(score, maxScore), height);
    QCOMPARE(ChartGeometry::barTop(score, maxScore), top);
    QCOMPARE(ChartGeometry::scoreLabelTop(score, maxScore), labelTop);
}

QTEST_GUILESS_MAIN(TestChartGeometry)
#include "tst_chartgeometry.moc"
