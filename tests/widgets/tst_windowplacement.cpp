/*
 * Checks ::centredLeft against a table of screen widths. Each row gives the expected left edge:
 * half the difference from 1024, truncated toward zero, and negative on narrower screens.
 */
#include "WindowPlacement.h"

#include <QTest>

class TestWindowPlacement : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void centredLeft_data();
    void centredLeft();
};

void TestWindowPlacement::centredLeft_data()
{
    QTest::addColumn<int>("screenWidth");
    QTest::addColumn<int>("left");
    QTest::newRow("same width") << 1024 << 0;
    QTest::newRow("1280") << 1280 << 128;
    QTest::newRow("1366") << 1366 << 171;
    QTest::newRow("half pixel over, truncated") << 1025 << 0;
    QTest::newRow("half pixel short, toward zero") << 1023 << 0;
    QTest::newRow("narrower screen") << 800 << -112;
    // (797 - 1024) / 2 is -113.5; expecting -113 shows rounding goes toward zero rather than down.
    QTest::newRow("odd overhang") << 797 << -113;
}

void TestWindowPlacement::centredLeft()
{
    QFETCH(int, screenWidth);
    QFETCH(int, left);
    QCOMPARE(::centredLeft(screenWidth), left);
}

QTEST_GUILESS_MAIN(TestWindowPlacement)
#include "tst_windowplacement.moc"
