// The contest screen as a native Wayland client of a GNOME compositor (mutter,
// nested), with no X display: it starts on the sample contest, shows its first
// frame, says that the desktop keeps its hotkeys to its own windows, draws a
// question at F1 and Ctrl+C typed into it, and ends by Esc or
// by the session's SIGTERM with its database closed and its lock gone. On two
// monitors it fills the one font.ini names, the host window the other.

#include "DbConnection.h"
#include "E2eTest.h"
#include "Recordset.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

constexpr int firstFrameMs = 30000;
constexpr int keyAnswerMs = 10000;
const QString hotkeysOnlyWhileFocused = u"当前桌面不允许全局热键：请让本程序窗口保持在前台，或使用手机遥控"_s;

// Rows of 题库 marked drawn; -1 when the bank cannot be read.
int drawnCount(const QString &databasePath)
{
    DbConnection connection;
    if (!QFile::exists(databasePath) || !connection.open(databasePath))
        return -1;
    Recordset drawn;
    drawn.setConnection(&connection);
    if (!drawn.open(u"select * from 题库 where 是否抽过='1'"_s))
        return -1;
    return drawn.recordCount();
}

} // namespace

class TestContestWaylandE2e : public E2eTest
{
    Q_OBJECT
public:
    TestContestWaylandE2e()
        : E2eTest(Server::Wayland)
    {
    }

private Q_SLOTS:
    void startsAnswersKeysAndEndsCleanly_data();
    void startsAnswersKeysAndEndsCleanly();
    void contestScreenFillsTheMonitorItNames_data();
    void contestScreenFillsTheMonitorItNames();

private:
    // Two monitors side by side where a test places windows on them.
    int waylandMonitors() const override
    {
        return QByteArray(QTest::currentTestFunction()).startsWith("contestScreenFills") ? 2 : 1;
    }
    void prepareTest() override;
    // The session has ended its programs first: they still had the database open.
    void finishTest() override { m_folder.reset(); }
    // The sample contest and the program copied into a fresh folder.
    bool makeContestFolder();
    QString contestFile(const QString &name) const { return QDir(m_folder->path()).filePath(name); }

    std::unique_ptr<QTemporaryDir> m_folder;
};

void TestContestWaylandE2e::prepareTest()
{
    QVERIFY2(QFile::exists(QStringLiteral(QUIZHOST_SAMPLE_DIR "/data.mdb")), "the sample contest is not built");
    QVERIFY(makeContestFolder());
}

bool TestContestWaylandE2e::makeContestFolder()
{
    m_folder = std::make_unique<QTemporaryDir>();
    if (!m_folder->isValid())
        return false;
    const QDir sample(QStringLiteral(QUIZHOST_SAMPLE_DIR));
    for (const QString &name : sample.entryList(QDir::Files)) {
        if (!QFile::copy(sample.filePath(name), contestFile(name)))
            return false;
    }
    return QFile::copy(m_program, contestFile(u"quizhost"_s));
}

void TestContestWaylandE2e::startsAnswersKeysAndEndsCleanly_data()
{
    QTest::addColumn<bool>("platformAsked");
    QTest::addColumn<bool>("hostWindow");
    QTest::addColumn<bool>("endedBySession");
    // QT_QPA_PLATFORM=wayland, or a Wayland session without DISPLAY that leaves the choice to Qt.
    QTest::newRow("wayland asked, Esc") << true << false << false;
    QTest::newRow("wayland asked, SIGTERM") << true << false << true;
    QTest::newRow("wayland session, Esc") << false << false << false;
    // The host's own window (host_screen=window) opens beside the contest screen.
    QTest::newRow("wayland asked, host window, SIGTERM") << true << true << true;
}

void TestContestWaylandE2e::startsAnswersKeysAndEndsCleanly()
{
    QFETCH(bool, platformAsked);
    QFETCH(bool, hostWindow);
    QFETCH(bool, endedBySession);

    if (hostWindow) {
        QFile settings(contestFile(u"font.ini"_s));
        QVERIFY(settings.open(QIODevice::Append));
        QVERIFY(settings.write("host_screen=window\n") > 0);
    }

    QProcessEnvironment environment = m_session->environment();
    if (!platformAsked)
        environment.remove(u"QT_QPA_PLATFORM"_s);
    // The middle of the monitor: the contest screen (fit=1) covers it once it has drawn its frame.
    const QColor desktop = m_session->middleColour();
    QVERIFY(desktop.isValid());
    LineProcess *app = m_session->startProgram(contestFile(u"quizhost"_s), {}, m_folder->path(), environment);
    QVERIFY(app);
    QVERIFY2(m_session->waitForFrame(desktop, *app, firstFrameMs), "no frame on the screen");
    QVERIFY(QFile::exists(contestFile(u"data.mdb.lock"_s)));

    // GNOME 43 offers no global shortcuts: the program says so.
    QVERIFY2(QTest::qWaitFor([&] { return app->errorOutput().contains(hotkeysOnlyWhileFocused); }, keyAnswerMs),
        qPrintable(m_session->report()));
    QCOMPARE(app->errorOutput().count(hotkeysOnlyWhileFocused), 1);

    // The compositor focused a new window of the program: its keys (the
    // hotkeys while the program has the focus) choose a type and draw a question.
    const QString bank = contestFile(u"data.mdb"_s);
    QCOMPARE(drawnCount(bank), 0);
    QVERIFY(m_session->key(u"F1"_s));
    QVERIFY(m_session->key(u"ctrl+c"_s));
    QVERIFY2(QTest::qWaitFor([&] { return drawnCount(bank) == 1; }, keyAnswerMs), "F1 and Ctrl+C drew nothing");

    if (endedBySession)
        QCOMPARE(::kill(pid_t(app->processId()), SIGTERM), 0);
    else
        QVERIFY(m_session->key(u"Escape"_s));
    QVERIFY(app->waitForExit());
    QCOMPARE(app->exitStatus(), QProcess::NormalExit);
    QCOMPARE(app->exitCode(), 0);
    QVERIFY(!QFile::exists(contestFile(u"data.mdb.lock"_s)));
    QCOMPARE(drawnCount(bank), 1);
}

void TestContestWaylandE2e::contestScreenFillsTheMonitorItNames_data()
{
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<bool>("hostOnFirst");
    QTest::newRow("screen=2") << QByteArray("screen=2\n") << false;
    QTest::newRow("screen=2, host_screen=1") << QByteArray("screen=2\nhost_screen=1\n") << true;
}

// Natively on Wayland a window cannot place itself: the contest screen (fit=1)
// still goes full screen on the second monitor, and the host's own window on
// the first when it is asked for, else the first monitor keeps the desktop.
void TestContestWaylandE2e::contestScreenFillsTheMonitorItNames()
{
    QFETCH(QByteArray, settings);
    QFETCH(bool, hostOnFirst);
    {
        QFile ini(contestFile(u"font.ini"_s));
        QVERIFY(ini.open(QIODevice::Append));
        QVERIFY(ini.write(settings) > 0);
    }
    const auto first = [](const QImage &picture) {
        return picture.isNull() ? QColor() : picture.pixelColor(picture.width() / 4, picture.height() / 2);
    };
    const auto second = [](const QImage &picture) {
        return picture.isNull() ? QColor() : picture.pixelColor(picture.width() * 3 / 4, picture.height() / 2);
    };
    const QImage desktop = m_session->picture();
    QVERIFY(!desktop.isNull());
    LineProcess *app = m_session->startProgram(contestFile(u"quizhost"_s), {}, m_folder->path());
    QVERIFY(app);
    QImage previous;
    const auto shownOnBoth = [&] {
        const QImage now = m_session->picture();
        const bool still
            = !now.isNull() && !previous.isNull() && first(now) == first(previous) && second(now) == second(previous);
        previous = now;
        return still && second(now) != second(desktop) && (first(now) != first(desktop)) == hostOnFirst;
    };
    QVERIFY2(QTest::qWaitFor([&] { return !app->isRunning() || shownOnBoth(); }, firstFrameMs),
        qPrintable(m_session->report()));
    QVERIFY(app->isRunning());
    // The contest screen's corners too: it covers its whole monitor.
    const QImage shown = m_session->picture();
    QVERIFY(shown.pixelColor(shown.width() / 2 + 4, 4) != desktop.pixelColor(desktop.width() / 2 + 4, 4));
    QVERIFY(shown.pixelColor(shown.width() - 5, shown.height() - 5)
        != desktop.pixelColor(desktop.width() - 5, desktop.height() - 5));
    // The focus may be on the host window, where Esc closes only that one.
    QCOMPARE(::kill(pid_t(app->processId()), SIGTERM), 0);
    QVERIFY(app->waitForExit());
    QCOMPARE(app->exitCode(), 0);
}

QTEST_GUILESS_MAIN(TestContestWaylandE2e)
#include "tst_contest_wayland_e2e.moc"
