// The system-wide hotkeys against a real X server: the probe program holds the ten
// contest combinations while another client has the focus.

#include "E2eTest.h"

#include <QList>
#include <QSet>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// xdotool names of the ten rows, in table order, with the keysym the key sends.
struct RowKeys
{
    int row;
    const char *keys;
    const char *keysym;
};
constexpr RowKeys rowKeys[] = {
    { 1, "ctrl+1", "0x31" },
    { 2, "ctrl+2", "0x32" },
    { 3, "ctrl+3", "0x33" },
    { 4, "ctrl+c", "0x63" },
    { 5, "F5", "0xffc2" },
    { 6, "ctrl+v", "0x76" },
    { 7, "F1", "0xffbe" },
    { 8, "F2", "0xffbf" },
    { 9, "F3", "0xffc0" },
    { 10, "ctrl+x", "0x78" },
};
constexpr int rowDraw = 4;
constexpr int rowTypeCompulsory = 7;
constexpr int rowTypeBuzzer = 8;

QRegularExpression line(const QString &pattern)
{
    return QRegularExpression(u'^' + pattern + u'$');
}

QRegularExpression pressedLine(int id)
{
    return line(u"pressed "_s + QString::number(id));
}

} // namespace

class TestGlobalHotkeysX11 : public E2eTest
{
    Q_OBJECT
public:
    TestGlobalHotkeysX11()
        : E2eTest(Server::PerTestCase, Program::NotNeeded)
    {
    }

private Q_SLOTS:
    void eachCombinationReachesOnlyTheProgram_data();
    void eachCombinationReachesOnlyTheProgram();
    void locksDoNotMatter_data();
    void locksDoNotMatter();
    void otherCombinationsPassThrough_data();
    void otherCombinationsPassThrough();
    void heldKeyFiresOnce();
    void combinationHeldElsewhereIsAbsent();
    void grabsEndWithTheHotkeys_data();
    void grabsEndWithTheHotkeys();
    void underXWaylandWithoutPortalTheGrabsStayAndSaySo();

private:
    // Every client has ended: nothing is left of this test function.
    void finishTest() override;
    // Starts the probe and reads the ten ids it got.
    bool startProbe(const QStringList &arguments = {});
    // Presses a marker key that only the focused client receives and waits for it there,
    // so every key pressed before has been delivered to whoever got it.
    bool settleAtFocusClient();
    // Presses a hotkey and waits for its notification, so every earlier key has been handled.
    bool settleAtProbe(int row);

    LineProcess *m_probe = nullptr;
    LineProcess *m_focus = nullptr;
    QList<int> m_ids; // index 0 = row 1
};

void TestGlobalHotkeysX11::finishTest()
{
    m_probe = m_focus = nullptr;
    m_ids.clear();
    QVERIFY(m_x->setLock(E2eHarness::NumLock, false));
    QVERIFY(m_x->setLock(E2eHarness::CapsLock, false));
}

bool TestGlobalHotkeysX11::startProbe(const QStringList &arguments)
{
    m_probe = m_x->startProgram(QStringLiteral(QUIZHOST_E2E_HOTKEYPROBE), arguments);
    if (!m_probe || m_probe->waitForLine(line(u"registered 1"_s)) < 0)
        return false;
    m_ids.clear();
    for (int row = 1; row <= 10; ++row)
        m_ids.append(m_probe->captured(line(u"row %1 id (\\d+)"_s.arg(row))).toInt());
    return true;
}

bool TestGlobalHotkeysX11::settleAtFocusClient()
{
    const int from = m_focus->lines().size();
    return m_x->key(u"a"_s) && m_focus->waitForLine(E2eHarness::focusClientPress(u"0x61"_s), 20000, from) >= 0;
}

bool TestGlobalHotkeysX11::settleAtProbe(int row)
{
    const int from = m_probe->lines().size();
    return m_x->key(QString::fromLatin1(rowKeys[row - 1].keys))
        && m_probe->waitForLine(pressedLine(m_ids.at(row - 1)), 20000, from) >= 0;
}

void TestGlobalHotkeysX11::eachCombinationReachesOnlyTheProgram_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("keysym");
    for (const RowKeys &r : rowKeys)
        QTest::newRow(r.keys) << r.row << QString::fromLatin1(r.keys) << QString::fromLatin1(r.keysym);
}

// Pressed while another client has the focus, each combination notifies its own id
// and never reaches that client.
void TestGlobalHotkeysX11::eachCombinationReachesOnlyTheProgram()
{
    QFETCH(int, row);
    QFETCH(QString, keys);
    QFETCH(QString, keysym);

    m_focus = m_x->startFocusClient();
    QVERIFY(m_focus);
    QVERIFY(startProbe());
    QCOMPARE(QSet<int>(m_ids.cbegin(), m_ids.cend()).size(), 10);
    QVERIFY(!m_ids.contains(0));

    QVERIFY(m_x->key(keys));
    QVERIFY(m_probe->waitForLine(pressedLine(m_ids.at(row - 1))) >= 0);
    QVERIFY(settleAtFocusClient());
    QCOMPARE(m_probe->count(line(u"pressed \\d+"_s)), 1);
    QCOMPARE(m_focus->indexOf(E2eHarness::focusClientPress(keysym)), -1);
}

void TestGlobalHotkeysX11::locksDoNotMatter_data()
{
    QTest::addColumn<bool>("numLock");
    QTest::addColumn<bool>("capsLock");
    QTest::addColumn<int>("row");
    QTest::newRow("Num Lock, Ctrl+C") << true << false << rowDraw;
    QTest::newRow("Caps Lock, Ctrl+C") << false << true << rowDraw;
    QTest::newRow("both, Ctrl+C") << true << true << rowDraw;
    QTest::newRow("Num Lock, F1") << true << false << rowTypeCompulsory;
}

void TestGlobalHotkeysX11::locksDoNotMatter()
{
    QFETCH(bool, numLock);
    QFETCH(bool, capsLock);
    QFETCH(int, row);

    QVERIFY(startProbe());
    QVERIFY(m_x->setLock(E2eHarness::NumLock, numLock));
    QVERIFY(m_x->setLock(E2eHarness::CapsLock, capsLock));
    QVERIFY(settleAtProbe(row));
}

void TestGlobalHotkeysX11::otherCombinationsPassThrough_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("keysym"); // as the focused client receives it
    QTest::addColumn<bool>("numLock");
    QTest::newRow("extra Shift") << u"ctrl+shift+c"_s << u"0x63"_s << false;
    QTest::newRow("extra Alt") << u"ctrl+alt+x"_s << u"0x78"_s << false;
    QTest::newRow("no Ctrl") << u"c"_s << u"0x63"_s << false;
    QTest::newRow("Shift on an F key") << u"shift+F1"_s << u"0xffbe"_s << false;
    // With Num Lock on the keypad types digits, but they are not the main-row digits.
    QTest::newRow("keypad digit") << u"ctrl+KP_1"_s << u"0xff9c"_s << true; // the KP_End/KP_1 key
}

// Only the exact combinations are taken: anything else goes to the focused client
// and notifies nothing.
void TestGlobalHotkeysX11::otherCombinationsPassThrough()
{
    QFETCH(QString, keys);
    QFETCH(QString, keysym);
    QFETCH(bool, numLock);

    m_focus = m_x->startFocusClient();
    QVERIFY(m_focus);
    QVERIFY(startProbe());
    QVERIFY(m_x->setLock(E2eHarness::NumLock, numLock));

    QVERIFY(m_x->key(keys));
    QVERIFY(m_focus->waitForLine(E2eHarness::focusClientPress(keysym)) >= 0);
    QVERIFY(settleAtProbe(rowTypeBuzzer));
    QCOMPARE(m_probe->count(line(u"pressed \\d+"_s)), 1);
}

// The server repeats a held key; the program must not draw a burst of questions.
void TestGlobalHotkeysX11::heldKeyFiresOnce()
{
    QVERIFY(startProbe());
    const int draw = m_ids.at(rowDraw - 1);

    QVERIFY(m_x->keyDown(u"ctrl+c"_s));
    // The first press and at least three repeats.
    QVERIFY(m_probe->waitForCount(line(u"raw press \\d+ 0x4 \\d+"_s), 4));
    QVERIFY(m_x->keyUp(u"ctrl+c"_s));
    QVERIFY(settleAtProbe(rowTypeBuzzer));
    QCOMPARE(m_probe->count(pressedLine(draw)), 1);

    // Released, the key fires again.
    QVERIFY(settleAtProbe(rowDraw));
    QCOMPARE(m_probe->count(pressedLine(draw)), 2);
}

// Another client grabbed Ctrl+C first: that row gets id 0 and the other nine work.
void TestGlobalHotkeysX11::combinationHeldElsewhereIsAbsent()
{
    LineProcess *holder = m_x->startGrabClient({ u"ctrl+c"_s });
    QVERIFY(holder);
    QVERIFY(holder->indexOf(line(u"grab ctrl\\+c ok"_s)) >= 0);
    QVERIFY(startProbe());

    QCOMPARE(m_ids.at(rowDraw - 1), 0);
    QList<int> others = m_ids;
    others.removeAt(rowDraw - 1);
    QVERIFY(!others.contains(0));
    QCOMPARE(QSet<int>(others.cbegin(), others.cend()).size(), 9);

    QVERIFY(m_x->key(u"ctrl+c"_s));
    QVERIFY(holder->waitForLine(E2eHarness::focusClientPress(u"0x63"_s)) >= 0);
    QVERIFY(settleAtProbe(rowTypeCompulsory));
    QCOMPARE(m_probe->count(line(u"pressed \\d+"_s)), 1);

    // The lock variants the probe took before it was refused were given back.
    QVERIFY(m_x->canGrab({ u"lock+ctrl+c"_s, u"numlock+ctrl+c"_s, u"lock+numlock+ctrl+c"_s }));
}

void TestGlobalHotkeysX11::grabsEndWithTheHotkeys_data()
{
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<QString>("reply");
    QTest::newRow("hotkeys destroyed") << QByteArray("release\n") << u"released"_s;
    QTest::newRow("process ended") << QByteArray("quit\n") << QString();
}

// Once the hotkeys are gone, every combination and its lock variants are free for others.
void TestGlobalHotkeysX11::grabsEndWithTheHotkeys()
{
    QFETCH(QByteArray, command);
    QFETCH(QString, reply);

    QStringList all;
    for (const RowKeys &r : rowKeys)
        all << QString::fromLatin1(r.keys).toLower();
    all << u"lock+ctrl+c"_s << u"numlock+f1"_s << u"lock+numlock+ctrl+x"_s;

    QVERIFY(startProbe());
    QVERIFY(!m_x->canGrab({ u"ctrl+c"_s }));
    QVERIFY(!m_x->canGrab({ u"numlock+f5"_s }));

    m_probe->write(command);
    if (reply.isEmpty())
        QVERIFY(m_probe->waitForExit());
    else
        QVERIFY(m_probe->waitForLine(line(reply)) >= 0);
    QVERIFY(m_x->canGrab(all));
}

// An X11 client of a Wayland desktop sees only the keys that go to X11 windows.
// Without a portal to ask, its grabs stay (they work while an X11 window has
// the focus) and it says, once, that the keys work only in front.
void TestGlobalHotkeysX11::underXWaylandWithoutPortalTheGrabsStayAndSaySo()
{
    m_focus = m_x->startFocusClient();
    QVERIFY(m_focus);
    QVERIFY(startProbe({ u"xwayland"_s }));
    QVERIFY(!m_ids.contains(0));
    QVERIFY(
        m_probe->waitForLine(line(u"notice 当前桌面不允许全局热键：请让本程序窗口保持在前台，或使用手机遥控"_s)) >= 0);
    QVERIFY(settleAtProbe(rowDraw));
    QVERIFY(settleAtFocusClient());
    QCOMPARE(m_probe->count(line(u"notice .*"_s)), 1);
}

QTEST_GUILESS_MAIN(TestGlobalHotkeysX11)
#include "tst_globalhotkeys_x11.moc"
