#include "ScreenFit.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Where the 1024 x 768 design lands on a screen, and which screen the
// "screen" setting names.
class TestScreenFit : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void geometry_data();
    void geometry();
    void designTouchingEdgesStayTouching();
};

// Controls checked on every screen: 录分 and the question card of the contest
// screen, the "+" of slot 1 of five on the scoreboard, and the 29-pixel
// scoreboard font.
void TestScreenFit::geometry_data()
{
    QTest::addColumn<QRect>("screen");
    QTest::addColumn<bool>("fill");
    QTest::addColumn<qreal>("scale");
    QTest::addColumn<QRect>("window");
    QTest::addColumn<QRect>("designArea");
    QTest::addColumn<QRect>("scoresButton");
    QTest::addColumn<QRect>("questionCard");
    QTest::addColumn<QRect>("slotOnePlus");
    QTest::addColumn<int>("labelFont");

    const QRect scores(127, 630, 90, 40);
    const QRect card(253, 183, 752, 472);
    const QRect plus(123, 556, 25, 20);
    const QRect design(0, 0, 1024, 768);

    QTest::newRow("1024x768 filled: the design itself")
        << QRect(0, 0, 1024, 768) << true << 1.0 << QRect(0, 0, 1024, 768) << design << scores << card << plus << 29;
    QTest::newRow("1920x1080 filled: margins left and right")
        << QRect(0, 0, 1920, 1080) << true << 1.40625 << QRect(0, 0, 1920, 1080) << QRect(240, 0, 1440, 1080)
        << QRect(419, 886, 126, 56) << QRect(596, 257, 1057, 664) << QRect(413, 782, 35, 28) << 41;
    QTest::newRow("1280x1024 filled: margins above and below")
        << QRect(0, 0, 1280, 1024) << true << 1.25 << QRect(0, 0, 1280, 1024) << QRect(0, 32, 1280, 960)
        << QRect(159, 820, 112, 50) << QRect(316, 261, 940, 590) << QRect(154, 727, 31, 25) << 36;
    QTest::newRow("800x600 filled: shrunk, no margin")
        << QRect(0, 0, 800, 600) << true << 0.78125 << QRect(0, 0, 800, 600) << QRect(0, 0, 800, 600)
        << QRect(99, 492, 71, 31) << QRect(198, 143, 587, 369) << QRect(96, 434, 20, 16) << 23;
    // A projector to the right of a laptop: the window covers that screen, the
    // controls keep their places within the window.
    QTest::newRow("1920x1080 at x 1366 filled")
        << QRect(1366, 0, 1920, 1080) << true << 1.40625 << QRect(1366, 0, 1920, 1080) << QRect(240, 0, 1440, 1080)
        << QRect(419, 886, 126, 56) << QRect(596, 257, 1057, 664) << QRect(413, 782, 35, 28) << 41;

    // Unfilled: the design's size at the top of the screen, centred.
    QTest::newRow("1920x1080 unfilled") << QRect(0, 0, 1920, 1080) << false << 1.0 << QRect(448, 0, 1024, 768) << design
                                        << scores << card << plus << 29;
    QTest::newRow("800x600 unfilled: hangs over both edges")
        << QRect(0, 0, 800, 600) << false << 1.0 << QRect(-112, 0, 1024, 768) << design << scores << card << plus << 29;
    QTest::newRow("1920x1080 at 1366,200 unfilled: the screen's offset counts")
        << QRect(1366, 200, 1920, 1080) << false << 1.0 << QRect(1814, 200, 1024, 768) << design << scores << card
        << plus << 29;
}

void TestScreenFit::geometry()
{
    QFETCH(QRect, screen);
    QFETCH(bool, fill);
    QFETCH(qreal, scale);
    QFETCH(QRect, window);
    QFETCH(QRect, designArea);
    QFETCH(QRect, scoresButton);
    QFETCH(QRect, questionCard);
    QFETCH(QRect, slotOnePlus);
    QFETCH(int, labelFont);

    const ScreenFit fit(screen, fill);
    QCOMPARE(fit.fills(), fill);
    QCOMPARE(fit.scale(), scale);
    QCOMPARE(fit.windowRect(), window);
    QCOMPARE(fit.designArea(), designArea);
    QCOMPARE(fit.toScreen(QRect(127, 630, 90, 40)), scoresButton);
    QCOMPARE(fit.toScreen(QRect(253, 183, 752, 472)), questionCard);
    QCOMPARE(fit.toScreen(QRect(123, 556, 25, 20)), slotOnePlus);
    QCOMPARE(fit.fontPixels(29), labelFont);
    // The whole design maps onto the design area.
    QCOMPARE(fit.toScreen(QRect(0, 0, 1024, 768)), designArea);
}

// Rounding each size on its own would open one-pixel gaps between controls
// that meet in the design (the "+" and "-" pair, bars on the baseline).
void TestScreenFit::designTouchingEdgesStayTouching()
{
    const ScreenFit fit(QRect(0, 0, 1280, 800), true);
    for (int x = 0; x < 200; ++x) {
        const QRect left = fit.toScreen(QRect(x, 100, 7, 13));
        const QRect right = fit.toScreen(QRect(x + 7, 100 + 13, 5, 5));
        QCOMPARE(left.x() + left.width(), right.x());
        QCOMPARE(left.y() + left.height(), right.y());
    }
    // The tiniest font still shows.
    QCOMPARE(ScreenFit(QRect(0, 0, 320, 240), true).fontPixels(1), 1);
}

QTEST_GUILESS_MAIN(TestScreenFit)
#include "tst_screenfit.moc"
