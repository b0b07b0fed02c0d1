// The settings window and the cover screen in the real program under its own
// X server: a new roster reaches the scoreboard, F5 covers the whole screen
// while the hotkeys still draw, a new cover picture shows at the next F5, and
// new font sizes end the program cleanly.

#include "E2eTest.h"
#include "ImmutableFile.h"
#include "TempContest.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QString programClass = u"^quizhost$"_s;
const QString settingsName = u"^参数设置$"_s;
const QString noticeName = u"^提示$"_s;
const QString errorName = u"^错误$"_s;

// Window coordinates on the contest screen: 录分 and 设置.
constexpr QPoint scoresButton(127 + 45, 630 + 20);
constexpr QPoint settingsButton(127 + 45, 684 + 20);
// The question text 透明标签2 inside its card, in window coordinates.
constexpr QRect questionArea(253 + 47, 183 + 49, 679, 384);

// Settings window coordinates: group box place plus the control's place inside it, at its middle.
constexpr QPoint inGroup(QPoint group, QRect control)
{
    return { group.x() + control.x() + control.width() / 2, group.y() + control.y() + control.height() / 2 };
}
constexpr QPoint coverGroup(16, 126);
constexpr QPoint fontGroup(16, 238);
constexpr QPoint rosterGroup(370, 15);
constexpr QPoint coverPathBox = inGroup(coverGroup, { 11, 53, 165, 23 });
constexpr QPoint coverConfirm = inGroup(coverGroup, { 265, 50, 64, 28 });
constexpr QPoint questionSizeBox = inGroup(fontGroup, { 70, 34, 53, 23 });
constexpr QPoint fontConfirm = inGroup(fontGroup, { 265, 32, 64, 28 });
constexpr QPoint rosterBox = inGroup(rosterGroup, { 12, 46, 174, 163 });
constexpr QPoint rosterConfirm = inGroup(rosterGroup, { 29, 257, 64, 28 });
constexpr QPoint rosterClear = inGroup(rosterGroup, { 108, 256, 64, 28 });

QByteArray jpeg(const QColor &colour)
{
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return bytes;
}

bool isRed(QColor c)
{
    return c.red() > 180 && c.green() < 90 && c.blue() < 90;
}

bool isBlue(QColor c)
{
    return c.blue() > 180 && c.red() < 90 && c.green() < 90;
}

// Runs of bar-red pixels along one row: one per bar standing that high.
int redRuns(const QImage &image, int y)
{
    int runs = 0;
    bool inside = false;
    for (int x = 0; x < image.width(); ++x) {
        const QColor c = image.pixelColor(x, y);
        const bool red = c.red() > 140 && c.green() < 130 && c.blue() < 130;
        if (red && !inside)
            ++runs;
        inside = red;
    }
    return runs;
}

int darkPixels(const QImage &image, const QRect &area)
{
    int dark = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            dark += qGray(image.pixel(x, y)) < 80 ? 1 : 0;
    return dark;
}

} // namespace

class TestSettingsE2e : public E2eTest
{
    Q_OBJECT
public:
    TestSettingsE2e()
        : E2eTest(Server::PerTestFunction, Program::Needed, { u"import"_s })
    {
    }

private Q_SLOTS:
    void rosterOfThreeShowsThreeBars();
    void coverCoversTheScreenWhileHotkeysDraw();
    void newCoverShowsAtTheNextF5();
    void newFontSizesEndTheProgram();
    void unwritableSettingsFileIsReported();

private:
    void prepareTest() override;
    void finishTest() override { m_app = nullptr; }
    bool startContest();
    QString otherWindow() const; // a window of the program other than the contest screen
    QString openSettings();
    QImage shot(const QString &window);
    int drawnCount() const;

    LineProcess *m_app = nullptr;
    QString m_mainWindow;
};

void TestSettingsE2e::prepareTest()
{
    QVERIFY2(contestFolder().isValid(), qPrintable(contestFolder().error()));
    for (const QString &text : { u"第一题"_s, u"第二题"_s, u"第三题"_s })
        m_contest->addQuestion(u"必答题"_s, text + u"：请说出三种常见的树木"_s, u"答案"_s, u"30"_s, u"10"_s);
    for (const QString &name : { u"一队"_s, u"二队"_s, u"三队"_s, u"四队"_s, u"五队"_s })
        m_contest->addScore(name, 150);
    m_contest->writeSettings("[myset]\nq=28\na=28\nmax=200\n");
    m_contest->writePicture(u"screen.jpg"_s, jpeg(Qt::red));
}

bool TestSettingsE2e::startContest()
{
    // The program folder is the contest folder: font.ini and the pictures live there.
    m_app = startProgramInContest();
    m_mainWindow = m_app ? m_x->waitForWindow(programClass, E2eHarness::ByClass) : QString();
    return !m_mainWindow.isEmpty();
}

QString TestSettingsE2e::otherWindow() const
{
    for (const QString &window : m_x->findWindows(programClass, E2eHarness::ByClass)) {
        if (window != m_mainWindow)
            return window;
    }
    return {};
}

QString TestSettingsE2e::openSettings()
{
    if (!m_x->click(m_mainWindow, settingsButton.x(), settingsButton.y()))
        return {};
    const QString window = m_x->waitForWindow(settingsName);
    // Nobody gives a new window the focus without a window manager.
    return !window.isEmpty() && m_x->focusWindow(window) ? window : QString();
}

QImage TestSettingsE2e::shot(const QString &window)
{
    const QString path = m_contest->filePath(u"shot.png"_s);
    QFile::remove(path);
    return m_x->screenshot(window, path) ? QImage(path) : QImage();
}

int TestSettingsE2e::drawnCount() const
{
    int drawn = 0;
    for (const Question &question : m_contest->questions())
        drawn += question.drawnFlag == u"1"_s ? 1 : 0;
    return drawn;
}

// 设置, the roster emptied and three names typed one per line, 确  定: the score
// table holds the three at 100, and 录分 shows three bars.
void TestSettingsE2e::rosterOfThreeShowsThreeBars()
{
    QVERIFY(startContest());
    const QString settings = openSettings();
    QVERIFY2(!settings.isEmpty(), "the settings window did not open");
    QVERIFY(m_x->click(settings, rosterClear.x(), rosterClear.y()));
    QVERIFY(m_x->click(settings, rosterBox.x(), rosterBox.y()));
    QVERIFY(m_x->type(u"Alpha"_s));
    QVERIFY(m_x->key(u"Return"_s));
    QVERIFY(m_x->type(u"Bravo Team"_s));
    QVERIFY(m_x->key(u"Return"_s));
    QVERIFY(m_x->type(u"Charlie"_s));
    QVERIFY(m_x->click(settings, rosterConfirm.x(), rosterConfirm.y()));
    QVERIFY2(m_x->waitForNoWindow(settingsName), "the roster did not close the settings window");

    const QList<ScoreRow> rows = m_contest->scores();
    QStringList names;
    for (const ScoreRow &row : rows) {
        names << row.name;
        QCOMPARE(row.score, 100);
    }
    QCOMPARE(names, (QStringList { u"Alpha"_s, u"Bravo Team"_s, u"Charlie"_s }));

    QVERIFY(m_x->click(m_mainWindow, scoresButton.x(), scoresButton.y()));
    QString scoreWindow;
    QVERIFY2(QTest::qWaitFor([&] { return !(scoreWindow = otherWindow()).isEmpty(); }, 20000),
        "the scoreboard did not open");
    // Bars of 100 on a scale of 200 stand 200 pixels above the foot at 553.
    int bars = 0;
    QVERIFY(QTest::qWaitFor([&] { return (bars = redRuns(shot(scoreWindow), 553 - 100)) == 3; }, 10000));
    QCOMPARE(bars, 3);
    QCOMPARE(redRuns(shot(scoreWindow), 553 - 100), 3);
    QVERIFY(m_x->focusWindow(scoreWindow));
    QVERIFY(m_x->key(u"Escape"_s));
}

// F5 covers the whole screen with screen.jpg; F1 and Ctrl+C draw on the contest
// screen behind it, F5 again opens nothing more, and Esc returns to the contest
// screen showing the drawn question.
void TestSettingsE2e::coverCoversTheScreenWhileHotkeysDraw()
{
    QVERIFY(startContest());
    // Once the window is drawn, the empty card is light.
    const int area = questionArea.width() * questionArea.height();
    int emptyCard = area;
    QVERIFY(
        QTest::qWaitFor([&] { return (emptyCard = darkPixels(shot(m_mainWindow), questionArea)) < area / 10; }, 10000));

    QVERIFY(m_x->key(u"F5"_s));
    QString cover;
    QVERIFY2(QTest::qWaitFor([&] { return !(cover = otherWindow()).isEmpty(); }, 20000), "F5 opened no cover");
    QCOMPARE(m_x->windowGeometry(cover), QRect(0, 0, 1280, 1024));
    QVERIFY(QTest::qWaitFor([&] { return isRed(shot(u"root"_s).pixelColor(640, 512)); }, 10000));
    const QImage screen = shot(u"root"_s);
    QVERIFY(isRed(screen.pixelColor(5, 1020)) && isRed(screen.pixelColor(1275, 5)));

    QVERIFY(m_x->key(u"F1"_s));
    QVERIFY(m_x->key(u"ctrl+c"_s));
    QVERIFY(QTest::qWaitFor([&] { return drawnCount() == 1; }, 20000));
    // Hotkeys are handled in order: once the second draw is in, the F5 before it was too.
    QVERIFY(m_x->key(u"F5"_s));
    QVERIFY(m_x->key(u"ctrl+c"_s));
    QVERIFY(QTest::qWaitFor([&] { return drawnCount() == 2; }, 20000));
    QCOMPARE(m_x->findWindows(programClass, E2eHarness::ByClass).size(), 2);

    QVERIFY(m_x->focusWindow(cover));
    QVERIFY(m_x->key(u"Escape"_s));
    QTRY_COMPARE_WITH_TIMEOUT(m_x->findWindows(programClass, E2eHarness::ByClass), QStringList { m_mainWindow }, 20000);
    QVERIFY(m_app->isRunning());
    int shown = 0;
    QVERIFY2(QTest::qWaitFor(
                 [&] { return (shown = darkPixels(shot(m_mainWindow), questionArea)) > emptyCard + 500; }, 10000),
        qPrintable(u"dark pixels of the question: %1 before, %2 after"_s.arg(emptyCard).arg(shown)));
}

// A new cover picture typed into the settings window and confirmed shows at the
// next F5, without a restart.
void TestSettingsE2e::newCoverShowsAtTheNextF5()
{
    QVERIFY(startContest());
    QTemporaryDir elsewhere;
    const QString bluePath = elsewhere.filePath(u"blue-cover.jpg"_s);
    QFile blue(bluePath);
    QVERIFY(blue.open(QIODevice::WriteOnly));
    blue.write(jpeg(Qt::blue));
    blue.close();

    const QString settings = openSettings();
    QVERIFY2(!settings.isEmpty(), "the settings window did not open");
    QVERIFY(m_x->click(settings, coverPathBox.x(), coverPathBox.y()));
    QVERIFY(m_x->type(bluePath));
    QVERIFY(m_x->click(settings, coverConfirm.x(), coverConfirm.y()));
    const QString notice = m_x->waitForWindow(noticeName);
    QVERIFY2(!notice.isEmpty(), "no confirmation");
    QVERIFY(m_x->focusWindow(notice));
    QVERIFY(m_x->key(u"Return"_s));
    QVERIFY(m_x->waitForNoWindow(noticeName));
    QVERIFY(m_x->waitForNoWindow(settingsName));
    QCOMPARE(m_contest->fileBytes(u"screen.jpg"_s), jpeg(Qt::blue));
    QVERIFY(m_app->isRunning());

    QVERIFY(m_x->key(u"F5"_s));
    QString cover;
    QVERIFY(QTest::qWaitFor([&] { return !(cover = otherWindow()).isEmpty(); }, 20000));
    QVERIFY(QTest::qWaitFor([&] { return isBlue(shot(u"root"_s).pixelColor(640, 512)); }, 10000));
    QVERIFY(m_x->focusWindow(cover));
    QVERIFY(m_x->key(u"Escape"_s));
    QTRY_COMPARE_WITH_TIMEOUT(m_x->findWindows(programClass, E2eHarness::ByClass), QStringList { m_mainWindow }, 20000);
}

// New font sizes: the message, then the program ends by itself with status 0,
// its hotkeys free for others and "max" still in the settings file.
void TestSettingsE2e::newFontSizesEndTheProgram()
{
    QVERIFY(startContest());
    const QString settings = openSettings();
    QVERIFY2(!settings.isEmpty(), "the settings window did not open");
    QVERIFY(m_x->click(settings, questionSizeBox.x(), questionSizeBox.y()));
    QVERIFY(m_x->key(u"End BackSpace BackSpace"_s));
    QVERIFY(m_x->type(u"40"_s));
    QVERIFY(m_x->click(settings, fontConfirm.x(), fontConfirm.y()));
    const QString notice = m_x->waitForWindow(noticeName);
    QVERIFY2(!notice.isEmpty(), "no confirmation");
    QVERIFY(m_x->focusWindow(notice));
    QVERIFY(m_x->key(u"Return"_s));

    QVERIFY2(m_app->waitForExit(20000), "the program did not end");
    QCOMPARE(m_app->exitStatus(), QProcess::NormalExit);
    QCOMPARE(m_app->exitCode(), 0);
    QCOMPARE(m_contest->settingsText(), QByteArray("[myset]\nq=40\na=28\nmax=200\n"));
    QVERIFY(m_x->canGrab({ u"F5"_s, u"ctrl+c"_s, u"ctrl+x"_s }));
}

// A settings file that cannot be written: "错误" instead of success, the file as
// it was, the settings window still open and the program still running.
void TestSettingsE2e::unwritableSettingsFileIsReported()
{
    QVERIFY(startContest());
    const QString settings = openSettings();
    QVERIFY2(!settings.isEmpty(), "the settings window did not open");
    const QByteArray before = m_contest->settingsText();
    ImmutableFile locked(m_contest->filePath(u"font.ini"_s));
    if (!locked.isLocked())
        QSKIP("chattr +i is not available here");

    QVERIFY(m_x->click(settings, fontConfirm.x(), fontConfirm.y()));
    const QString error = m_x->waitForWindow(errorName);
    QVERIFY2(!error.isEmpty(), "no error message");
    QVERIFY(m_x->findWindows(noticeName).isEmpty());
    QVERIFY(m_x->focusWindow(error));
    QVERIFY(m_x->key(u"Return"_s));
    QVERIFY(m_x->waitForNoWindow(errorName));
    QCOMPARE(m_x->findWindows(settingsName), QStringList { settings });
    QVERIFY(m_app->isRunning());
    QCOMPARE(m_contest->settingsText(), before);
}

QTEST_GUILESS_MAIN(TestSettingsE2e)
#include "tst_settings_e2e.moc"
