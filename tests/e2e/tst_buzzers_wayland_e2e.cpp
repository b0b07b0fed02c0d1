// Keyboard buzzers on a Wayland desktop (mutter nested in Xvfb): natively and
// under XWayland the keyboards cannot be told apart, so the contest screen,
// the host window and the 抢答器 window say the buzzers need an X11 session,
// the 抢答器 window learns nothing, and a key typed into another X11 window
// is no press. The program itself runs natively in a Wayland session that
// also has XWayland, and on XWayland only when asked.

#include "E2eTest.h"

#include <QColor>
#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

constexpr int startMs = 30000;
const QString gnomeWords
    = u"这个桌面分不清各个键盘：键盘抢答器需要 X11 会话（登录时选“GNOME on Xorg”），或改用手机抢答。"_s;
const QByteArray settings = "[myset]\nsound=0\nhost_screen=window\n"
                            "[buzzers]\nteam1=24,USB Buzzer\nteam2=25,USB Buzzer#2\n";

} // namespace

class TestBuzzersWaylandE2e : public E2eTest
{
    Q_OBJECT
public:
    TestBuzzersWaylandE2e()
        : E2eTest(Server::WaylandWithXWayland)
    {
    }

private Q_SLOTS:
    void keyboardBuzzersAreSaidToBeOff_data();
    void keyboardBuzzersAreSaidToBeOff();
    void keysTypedIntoAnotherX11WindowAreNoPresses();
    void programRunsNativelyBesideXWayland_data();
    void programRunsNativelyBesideXWayland();

private:
    void prepareTest() override;
    QProcessEnvironment clientEnvironment(bool x11) const;
};

void TestBuzzersWaylandE2e::prepareTest()
{
    TempContest &contest = contestFolder();
    QVERIFY2(contest.isValid(), qPrintable(contest.error()));
    contest.addQuestion(u"抢答题"_s, u"抢答第一题"_s);
    contest.addScore(u"甲"_s, 100);
    contest.addScore(u"乙"_s, 100);
    contest.writeSettings(settings);
}

// A program of a GNOME session: natively on Wayland, or on XWayland.
QProcessEnvironment TestBuzzersWaylandE2e::clientEnvironment(bool x11) const
{
    QProcessEnvironment environment = x11 ? m_session->x11Environment() : m_session->environment();
    environment.insert(u"XDG_CURRENT_DESKTOP"_s, u"GNOME"_s);
    return environment;
}

void TestBuzzersWaylandE2e::keyboardBuzzersAreSaidToBeOff_data()
{
    QTest::addColumn<bool>("x11");
    QTest::addColumn<QString>("platform");
    QTest::newRow("native Wayland") << false << u"wayland"_s;
    QTest::newRow("XWayland") << true << u"xcb"_s;
}

void TestBuzzersWaylandE2e::keyboardBuzzersAreSaidToBeOff()
{
    QFETCH(bool, x11);
    QFETCH(QString, platform);
    LineProcess *probe = m_session->startProgram(QStringLiteral(QUIZHOST_E2E_BUZZERWINDOWSPROBE),
        { m_contest->folder(), u"--learning"_s }, m_contest->folder(), clientEnvironment(x11));
    QVERIFY(probe);
    QVERIFY2(probe->waitForLine(LineProcess::exactLine(u"ready"_s), startMs) >= 0, qPrintable(m_session->report()));
    QVERIFY(probe->indexOf(LineProcess::exactLine(u"platform "_s + platform)) >= 0);
    for (const QString &window : { u"MainWindow"_s, u"HostWindow"_s, u"BuzzerLearningWindow"_s }) {
        QVERIFY2(probe->waitForLine(LineProcess::exactLine(window + u" 抢答器状态 "_s + gnomeWords), startMs) >= 0,
            qPrintable(window + u'\n' + probe->report()));
    }
    // The stored keyboards are not reported missing: the reason is the desktop.
    QCOMPARE(probe->count(QRegularExpression(u"找不到"_s)), 0);
    QVERIFY(probe->waitForLine(
                LineProcess::exactLine(u"BuzzerLearningWindow 抢答键提示"_s, u"这个桌面上不能设置键盘抢答器"_s))
        >= 0);

    // Keys pressed while the 抢答器 window has the focus teach it nothing.
    QVERIFY(m_session->key(u"q"_s));
    QVERIFY(m_session->key(u"w"_s));
    QTest::qWait(1000);
    QCOMPARE(probe->count(QRegularExpression(u"^key "_s)), 0);
    QCOMPARE(m_contest->settingsText(), settings);
}

// Under XWayland the X server reports the keys of every X11 window to every
// client; typed into another program they must not reach the buzzers.
void TestBuzzersWaylandE2e::keysTypedIntoAnotherX11WindowAreNoPresses()
{
    LineProcess *probe = m_session->startProgram(QStringLiteral(QUIZHOST_E2E_BUZZERWINDOWSPROBE),
        { m_contest->folder() }, m_contest->folder(), clientEnvironment(true));
    QVERIFY(probe);
    QVERIFY2(probe->waitForLine(LineProcess::exactLine(u"ready"_s), startMs) >= 0, qPrintable(m_session->report()));
    LineProcess *other = m_session->startProgram(
        QStringLiteral(QUIZHOST_E2E_XCLIENT), { u"--focus"_s }, {}, m_session->x11Environment());
    QVERIFY(other);
    QVERIFY2(other->waitForLine(LineProcess::exactLine(u"ready"_s), startMs) >= 0, qPrintable(m_session->report()));
    // The team's key "q" (24) and the other's "w" (25) reach the other program…
    QVERIFY(QTest::qWaitFor(
        [&] {
            m_session->key(u"q"_s);
            return other->indexOf(QRegularExpression(u"^press 0x71 "_s)) >= 0;
        },
        startMs));
    QVERIFY(m_session->key(u"w"_s));
    QVERIFY2(other->waitForLine(QRegularExpression(u"^press 0x77 "_s)) >= 0, qPrintable(m_session->report()));
    // …and never the buzzers.
    QTest::qWait(500);
    QCOMPARE(probe->count(QRegularExpression(u"^key "_s)), 0);
}

void TestBuzzersWaylandE2e::programRunsNativelyBesideXWayland_data()
{
    QTest::addColumn<bool>("xcbAsked");
    QTest::newRow("Wayland session with XWayland") << false;
    QTest::newRow("QT_QPA_PLATFORM=xcb") << true;
}

// The program's own choice: with both WAYLAND_DISPLAY and DISPLAY set it
// shows no window on XWayland, unless X11 is asked for.
void TestBuzzersWaylandE2e::programRunsNativelyBesideXWayland()
{
    QFETCH(bool, xcbAsked);
    const QString copy = m_contest->filePath(u"quizhost"_s);
    QVERIFY(QFile::copy(m_program, copy));
    QProcessEnvironment environment = clientEnvironment(true);
    if (!xcbAsked)
        environment.remove(u"QT_QPA_PLATFORM"_s);
    const QColor desktop = m_session->middleColour();
    QVERIFY(desktop.isValid());
    LineProcess *app = m_session->startProgram(copy, {}, m_contest->folder(), environment);
    QVERIFY(app);
    QVERIFY2(m_session->waitForFrame(desktop, *app, startMs), qPrintable(m_session->report()));
    if (xcbAsked)
        QTRY_VERIFY_WITH_TIMEOUT(!m_session->x11WindowsOf(app->processId()).isEmpty(), startMs);
    else
        QCOMPARE(m_session->x11WindowsOf(app->processId()), QStringList());
}

QTEST_GUILESS_MAIN(TestBuzzersWaylandE2e)
#include "tst_buzzers_wayland_e2e.moc"
