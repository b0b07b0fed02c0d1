#include "DesignLayout.h"
#include "OffscreenScreens.h"
#include "PixelFont.h"
#include "ScreenPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include <memory>

using namespace Qt::StringLiterals;

// A presentation window on a desktop of two screens, a monitor at the origin
// and a projector to its right (screens.json), and what happens to it when
// the projector is resized, unplugged and plugged in again. (Qt's offscreen
// platform makes the screen whose name sorts first the primary one.)
class TestScreenPlacement : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void landsOnTheChosenScreen_data();
    void landsOnTheChosenScreen();
    void followsScreensThatChange();

private:
    // A frameless window with 录分 (127, 630, 90, 40) and the question text
    // (47, 49, 679, 384) inside the question card (253, 183, 752, 472).
    struct Window
    {
        std::unique_ptr<QWidget> window;
        DesignLayout design;
        QWidget *button = nullptr;
        QWidget *text = nullptr;
    };
    std::unique_ptr<Window> makeWindow(bool fill, const QString &screen);
};

void TestScreenPlacement::initTestCase()
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    QCOMPARE(screens.size(), 2);
    QCOMPARE(QGuiApplication::primaryScreen()->name(), u"DP-1"_s);
    QCOMPARE(screens.at(1)->geometry(), QRect(1366, 0, 1920, 1080));
}

void TestScreenPlacement::cleanup()
{
    OffscreenScreens::set({ { u"DP-1"_s, { 0, 0, 1366, 768 } }, { u"HDMI-1"_s, { 1366, 0, 1920, 1080 } } });
}

std::unique_ptr<TestScreenPlacement::Window> TestScreenPlacement::makeWindow(bool fill, const QString &screen)
{
    auto w = std::make_unique<Window>();
    w->window = std::make_unique<QWidget>(nullptr, Qt::Window | Qt::FramelessWindowHint);
    w->button = new QWidget(w->window.get());
    w->design.place(w->button, { 127, 630, 90, 40 });
    w->design.setFont(w->button, pixelFont(u"Noto Sans CJK SC"_s, 29));
    auto *card = new QWidget(w->window.get());
    w->design.place(card, { 253, 183, 752, 472 });
    w->text = new QWidget(card);
    w->design.place(w->text, { 47, 49, 679, 384 });
    (new ScreenPlacement(w->window.get(), w->design, fill, screen))->place();
    w->window->show();
    return w;
}

void TestScreenPlacement::landsOnTheChosenScreen_data()
{
    QTest::addColumn<bool>("fill");
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QRect>("window");
    QTest::addColumn<QRect>("button");
    QTest::addColumn<QRect>("text");
    QTest::addColumn<int>("fontPixels");

    const QRect designButton(127, 630, 90, 40);
    const QRect designText(47, 49, 679, 384);
    // Unfilled: the design's own size, centred at the top of the chosen screen.
    QTest::newRow("primary") << false << u""_s << u"DP-1"_s << QRect(171, 0, 1024, 768) << designButton << designText
                             << 29;
    QTest::newRow("second by number: its offset counts")
        << false << u"2"_s << u"HDMI-1"_s << QRect(1366 + 448, 0, 1024, 768) << designButton << designText << 29;
    QTest::newRow("unknown name: primary")
        << false << u"VGA-1"_s << u"DP-1"_s << QRect(171, 0, 1024, 768) << designButton << designText << 29;
    // Filled: the window covers the screen, the design scaled and centred in it.
    QTest::newRow("projector by name, filled") << true << u"HDMI-1"_s << u"HDMI-1"_s << QRect(1366, 0, 1920, 1080)
                                               << QRect(419, 886, 126, 56) << QRect(66, 69, 955, 540) << 41;
    QTest::newRow("monitor filled: scale 1, margins at the sides")
        << true << u"1"_s << u"DP-1"_s << QRect(0, 0, 1366, 768) << designButton.translated(171, 0) << designText << 29;
}

void TestScreenPlacement::landsOnTheChosenScreen()
{
    QFETCH(bool, fill);
    QFETCH(QString, setting);
    QFETCH(QString, screen);
    QFETCH(QRect, window);
    QFETCH(QRect, button);
    QFETCH(QRect, text);
    QFETCH(int, fontPixels);

    auto w = makeWindow(fill, setting);
    QCOMPARE(w->window->geometry(), window);
    // Filled: full screen by the desktop's rules too; else an ordinary window.
    QCOMPARE(w->window->isFullScreen(), fill);
    QCOMPARE(w->window->screen()->name(), screen);
    QCOMPARE(w->button->geometry(), button);
    QCOMPARE(w->text->geometry(), text);
    QCOMPARE(w->button->font().pixelSize(), fontPixels);
}

void TestScreenPlacement::followsScreensThatChange()
{
    auto w = makeWindow(true, u"HDMI-1"_s);
    QCOMPARE(w->window->geometry(), QRect(1366, 0, 1920, 1080));

    // The projector switches to 1280 x 1024: refitted, margins above and below.
    QVERIFY(OffscreenScreens::set({ { u"DP-1"_s, { 0, 0, 1366, 768 } }, { u"HDMI-1"_s, { 1366, 0, 1280, 1024 } } }));
    QTRY_COMPARE(w->window->geometry(), QRect(1366, 0, 1280, 1024));
    QCOMPARE(w->button->geometry(), QRect(159, 820, 112, 50));
    QCOMPARE(w->button->font().pixelSize(), 36);

    // Unplugged: the window moves to the monitor and fits it.
    QVERIFY(OffscreenScreens::set({ { u"DP-1"_s, { 0, 0, 1366, 768 } } }));
    QTRY_COMPARE(w->window->geometry(), QRect(0, 0, 1366, 768));
    QCOMPARE(w->window->screen()->name(), u"DP-1"_s);
    QVERIFY(w->window->isFullScreen());
    QCOMPARE(w->button->geometry(), QRect(127 + 171, 630, 90, 40));

    // Plugged in again: back on the projector.
    QVERIFY(OffscreenScreens::set({ { u"DP-1"_s, { 0, 0, 1366, 768 } }, { u"HDMI-1"_s, { 1366, 0, 1920, 1080 } } }));
    QTRY_COMPARE(w->window->geometry(), QRect(1366, 0, 1920, 1080));
    QCOMPARE(w->window->screen()->name(), u"HDMI-1"_s);
    QVERIFY(w->window->isFullScreen());
    QCOMPARE(w->button->geometry(), QRect(419, 886, 126, 56));
    QCOMPARE(w->text->geometry(), QRect(66, 69, 955, 540));
}

QTEST_MAIN(TestScreenPlacement)
#include "tst_screenplacement.moc"
