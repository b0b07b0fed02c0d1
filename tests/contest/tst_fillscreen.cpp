#include "ContestApp.h"
#include "CoverWindow.h"
#include "DbConnection.h"
#include "ImageButton.h"
#include "MainWindow.h"
#include "MessageBox.h"
#include "OffscreenScreens.h"
#include "ScoreWindow.h"
#include "Scores.h"
#include "TempContest.h"

#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

// The contest screen and the scoreboard with "fit" and "screen" in font.ini,
// on a desktop of a 1366 x 768 monitor and a 1920 x 1080 projector to its
// right. On the projector the design is scaled by 1080 / 768 = 1.40625 and
// centred: 240 pixels of margin left and right.
class TestFillScreen : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void contestScreenFillsTheProjector_data();
    void contestScreenFillsTheProjector();
    void scaledFontSizes();
    void marginsContinueTheBackground();
    void clicksLandOnScaledControls();
    void scoreboardFillsTheSameScreen();
    void withoutFitTheDesignSizeLandsOnTheChosenScreen();
    void unpluggedProjectorMovesBothWindows();
    void coverCoversTheChosenScreen();

private:
    MainWindow *makeMainWindow();
    ContestState &state() { return m_app->contestScreen().state(); }

    std::unique_ptr<TempContest> m_contest;
    std::unique_ptr<ContestApp> m_app;
    QStringList m_messages;
};

namespace {

const QList<OffscreenScreens::Screen> monitorAndProjector {
    { u"DP-1"_s, { 0, 0, 1366, 768 } },
    { u"HDMI-1"_s, { 1366, 0, 1920, 1080 } },
};
const QRect projector(1366, 0, 1920, 1080);

// A design point (window coordinates of the 1024 x 768 design) on the projector.
QPoint onProjector(double x, double y)
{
    return { int(240 + x * 1.40625), int(y * 1.40625) };
}

} // namespace

void TestFillScreen::initTestCase()
{
    if (!OffscreenScreens::available())
        QSKIP("needs Qt's offscreen platform");
}

void TestFillScreen::init()
{
    QVERIFY(OffscreenScreens::set(monitorAndProjector));
    m_contest = std::make_unique<TempContest>();
    QVERIFY2(m_contest->isValid(), qPrintable(m_contest->error()));
    m_contest->useWorkingDirectory();
    m_contest->writeSettings("[myset]\nq=28\na=40\nmax=100\nfit=1\nscreen=HDMI-1\n");
    for (const QString &name : { u"一队"_s, u"二队"_s, u"三队"_s, u"四队"_s, u"五队"_s })
        m_contest->addScore(name, 100);
    m_messages.clear();
    MessageBox::setHandlerForTesting([this](const QString &, const QString &text) { m_messages << text; });
}

void TestFillScreen::cleanup()
{
    MessageBox::setHandlerForTesting({});
    m_app.reset();
    m_contest.reset();
    OffscreenScreens::reset();
}

MainWindow *TestFillScreen::makeMainWindow()
{
    m_app = std::make_unique<ContestApp>();
    MainWindow *window = &m_app->mainWindow();
    window->show();
    QCoreApplication::processEvents();
    return window;
}

void TestFillScreen::contestScreenFillsTheProjector_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");

    QTest::newRow("title strip") << u"图片框7"_s << QRect(240, 0, 1440, 176);
    QTest::newRow("录分") << u"超级按钮5"_s << QRect(419, 886, 126, 56);
    QTest::newRow("question card") << u"问题背景"_s << QRect(596, 257, 1057, 664);
    QTest::newRow("question text, inside the card") << u"透明标签2"_s << QRect(66, 69, 955, 540);
    QTest::newRow("countdown, inside its plate") << u"透明标签3"_s << QRect(21, 25, 270, 113);
    QTest::newRow("hotkey target, left of the design") << u"标签20"_s << QRect(206, 461, 23, 23);
}

void TestFillScreen::contestScreenFillsTheProjector()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);

    auto window = makeMainWindow();
    QCOMPARE(window->geometry(), projector);
    QCOMPARE(window->screen()->name(), u"HDMI-1"_s);
    QCOMPARE(window->findChild<QWidget *>(name)->geometry(), geometry);
    QVERIFY(m_messages.isEmpty());
}

void TestFillScreen::scaledFontSizes()
{
    auto window = makeMainWindow();
    auto pixels = [&](const QString &name) { return window->findChild<QLabel *>(name)->font().pixelSize(); };
    QCOMPARE(pixels(u"透明标签2"_s), 52); // "q" 28 pt: 37 pixels in the design
    QCOMPARE(pixels(u"透明标签5"_s), 75); // "a" 40 pt: 53 pixels
    QCOMPARE(pixels(u"透明标签3"_s), 113); // the countdown's 80 pixels
    QCOMPARE(pixels(u"透明标签7"_s), 28); // the type line's 20 pixels
}

// No desktop shows beside the design: the margins carry the background's own
// edge colours (the yellow column and the green band on the left, the cream
// field and the band on the right) out to the screen's edges.
// (This folder has no banner.jpg, so the band shows across the top.)
void TestFillScreen::marginsContinueTheBackground()
{
    auto window = makeMainWindow();
    const QImage shot = window->grab().toImage();
    QCOMPARE(shot.size(), QSize(1920, 1080));
    for (int y : { 10, 100, 500, 1075 }) {
        QCOMPARE(shot.pixel(0, y), shot.pixel(240, y));
        QCOMPARE(shot.pixel(239, y), shot.pixel(240, y));
        QCOMPARE(shot.pixel(1919, y), shot.pixel(1679, y));
        QCOMPARE(shot.pixel(1680, y), shot.pixel(1679, y));
    }
    QVERIFY(shot.pixel(0, 500) != shot.pixel(1919, 500)); // yellow column against cream field
}

void TestFillScreen::clicksLandOnScaledControls()
{
    m_contest->addQuestion(u"必答题"_s, u"第一题"_s);
    auto window = makeMainWindow();
    auto clickAt = [&](QPoint place) {
        QWidget *target = window->childAt(place);
        QVERIFY(target);
        QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(window, place));
    };
    QCOMPARE(window->childAt(onProjector(127 + 45, 630 + 20))->objectName(), u"超级按钮5"_s);
    clickAt(onProjector(30 + 90, 337 + 34)); // 必答题
    QCOMPARE(state().currentType, u"必答题"_s);
    clickAt(onProjector(402 + 105, 675 + 30)); // 随机出题
    QCOMPARE(window->findChild<QLabel *>(u"透明标签2"_s)->text(), u"第一题"_s);
}

void TestFillScreen::scoreboardFillsTheSameScreen()
{
    DbConnection connection;
    QVERIFY(connection.open(m_contest->databasePath()));
    Scores teams(connection);
    ScoreWindow window(teams, connection);
    window.show();
    QCOMPARE(window.geometry(), projector);
    QCOMPARE(window.findChild<QLabel *>(u"透明标签1"_s)->font().pixelSize(), 41);

    // "+" of slot 1 of five: left 123, top 556 in the design.
    auto *plus = qobject_cast<QPushButton *>(window.childAt(onProjector(123 + 12, 556 + 10)));
    QVERIFY(plus);
    QCOMPARE(plus->objectName(), u"按钮1"_s);
    QCOMPARE(plus->geometry(), QRect(413, 782, 35, 28));
    plus->click();
    QCOMPARE(m_contest->scores().first().score, 110);
    // The bar grew on the scaled baseline: 553 x 1.40625 = 778.
    const QWidget *bar = window.findChild<QWidget *>(u"图片框1"_s);
    QCOMPARE(bar->geometry().bottom() + 1, 778);
    QCOMPARE(bar->height(), 619); // 440 design pixels
}

void TestFillScreen::withoutFitTheDesignSizeLandsOnTheChosenScreen()
{
    m_contest->writeSettings("[myset]\nq=28\na=40\nmax=100\nscreen=2\n");
    auto window = makeMainWindow();
    QCOMPARE(window->geometry(), QRect(1366 + 448, 0, 1024, 768));
    QCOMPARE(window->findChild<QWidget *>(u"超级按钮5"_s)->geometry(), QRect(127, 630, 90, 40));
    QCOMPARE(window->findChild<QLabel *>(u"透明标签2"_s)->font().pixelSize(), 37);
}

void TestFillScreen::unpluggedProjectorMovesBothWindows()
{
    auto main = makeMainWindow();
    DbConnection connection;
    QVERIFY(connection.open(m_contest->databasePath()));
    Scores teams(connection);
    ScoreWindow scores(teams, connection, main);
    scores.show();
    QCOMPARE(scores.geometry(), projector);

    QVERIFY(OffscreenScreens::set({ monitorAndProjector.first() }));
    // The monitor is 1366 x 768: scale 1, the design centred with 171 pixels at each side.
    QTRY_COMPARE(main->geometry(), QRect(0, 0, 1366, 768));
    QTRY_COMPARE(scores.geometry(), QRect(0, 0, 1366, 768));
    QCOMPARE(main->findChild<QWidget *>(u"超级按钮5"_s)->geometry(), QRect(171 + 127, 630, 90, 40));
    QCOMPARE(main->findChild<QLabel *>(u"透明标签2"_s)->font().pixelSize(), 37);

    QVERIFY(OffscreenScreens::set(monitorAndProjector));
    QTRY_COMPARE(main->geometry(), projector);
    QTRY_COMPARE(scores.geometry(), projector);
}

void TestFillScreen::coverCoversTheChosenScreen()
{
    auto main = makeMainWindow();
    CoverWindow cover(main);
    cover.show();
    QCOMPARE(cover.geometry(), projector);
    QCOMPARE(cover.findChild<QLabel *>(u"透明标签1"_s)->geometry(), QRect(8, 3, 48, 24));

    QVERIFY(OffscreenScreens::set({ monitorAndProjector.first() }));
    QTRY_COMPARE(cover.geometry(), QRect(0, 0, 1366, 768));
    QVERIFY(OffscreenScreens::set(monitorAndProjector));
    QTRY_COMPARE(cover.geometry(), projector);
}

QTEST_MAIN(TestFillScreen)
#include "tst_fillscreen.moc"
