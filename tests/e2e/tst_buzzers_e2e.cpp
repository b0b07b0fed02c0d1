// The buzzers under a real X server: keys learned in the settings window's
// "抢答器" window land in font.ini at once; on the contest screen a 抢答题
// round sees a false start, the first press win, the second listed with its
// gap, and presses after 0 ignored. Every key comes from the XTEST keyboard.

#include "E2eTest.h"

#include <QFile>
#include <QPoint>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QString programClass = u"^quizhost$"_s;
const QString xtest = u"Virtual core XTEST keyboard"_s;
// 超级按钮7 设置 (127, 684, 90 × 40); 按钮8 抢答器 (16, 322, 80 × 28) of the settings window.
constexpr QPoint settingsButton(172, 704);
constexpr QPoint buzzerButton(56, 336);
// Key codes of the XTEST keyboard's map.
constexpr int keyQ = 24, keyW = 25, keyE = 26, keyR = 27, keyS = 39, keyX = 53;

} // namespace

class TestBuzzersE2e : public E2eTest
{
    Q_OBJECT
public:
    TestBuzzersE2e()
        : E2eTest(Server::PerTestFunction)
    {
    }

private Q_SLOTS:
    void learnsKeysInTheSettingsWindow();
    void roundOnTheContestScreen();

private:
    void prepareTest() override;
    QByteArray buzzersSection() const;
};

void TestBuzzersE2e::prepareTest()
{
    QVERIFY2(contestFolder().isValid(), qPrintable(contestFolder().error()));
    m_contest->addQuestion(u"抢答题"_s, u"抢答第一题"_s, u"答案"_s, u"4"_s, u"10"_s);
    for (const QString &name : { u"甲"_s, u"乙"_s, u"丙"_s, u"丁"_s, u"戊"_s })
        m_contest->addScore(name, 100);
}

QByteArray TestBuzzersE2e::buzzersSection() const
{
    const QByteArray ini = m_contest->settingsText();
    const qsizetype at = ini.indexOf("[buzzers]");
    return at < 0 ? QByteArray() : ini.mid(at);
}

void TestBuzzersE2e::learnsKeysInTheSettingsWindow()
{
    m_contest->writeSettings("[myset]\nq=28\na=28\n");
    LineProcess *app = startProgramInContest();
    QVERIFY(app);
    const QString main = m_x->waitForWindow(programClass, E2eHarness::ByClass);
    QVERIFY(!main.isEmpty());
    QVERIFY(m_x->click(main, settingsButton.x(), settingsButton.y()));
    const QString settings = m_x->waitForWindow(u"^参数设置$"_s);
    QVERIFY(!settings.isEmpty());
    QVERIFY(m_x->click(settings, buzzerButton.x(), buzzerButton.y()));
    const QString learning = m_x->waitForWindow(u"^抢答器$"_s);
    QVERIFY2(!learning.isEmpty(), qPrintable(m_x->report()));

    // Focus elsewhere: the keys are heard from every keyboard, not through the window.
    QVERIFY(m_x->focusWindow(main));
    QVERIFY(m_x->key(u"F1"_s)); // the program's own key: refused
    QVERIFY(m_x->key(u"space"_s)); // a clicker key: refused
    QTest::qWait(500);
    QCOMPARE(buzzersSection(), QByteArray());

    QVERIFY(m_x->key(u"q"_s)); // 甲
    QTRY_COMPARE_WITH_TIMEOUT(
        buzzersSection(), ("[buzzers]\nteam1=" + QByteArray::number(keyQ) + ',' + xtest.toUtf8() + '\n'), 10000);
    QVERIFY(m_x->key(u"q"_s)); // taken by 甲: 乙 still asked
    QVERIFY(m_x->key(u"Escape"_s)); // 乙 has no buzzer
    QVERIFY(m_x->key(u"w"_s)); // 丙
    const QByteArray expected = "[buzzers]\nteam1=" + QByteArray::number(keyQ) + ',' + xtest.toUtf8()
        + "\nteam2=\nteam3=" + QByteArray::number(keyW) + ',' + xtest.toUtf8() + '\n';
    QTRY_COMPARE_WITH_TIMEOUT(buzzersSection(), expected, 10000);

    // 丁 and 戊 skipped, then Esc closes; closing the settings window with Esc
    // leaves the learned keys in place.
    QVERIFY(m_x->key(u"Escape"_s));
    QVERIFY(m_x->key(u"Escape"_s));
    QTRY_COMPARE_WITH_TIMEOUT(buzzersSection(), expected + "team4=\nteam5=\n", 10000);
    QVERIFY(m_x->key(u"Escape"_s));
    QVERIFY(m_x->waitForNoWindow(u"^抢答器$"_s));
    QVERIFY2(!m_x->findWindows(u"^参数设置$"_s).isEmpty(), "the Esc that closed 抢答器 closed the settings window too");
    QVERIFY2(m_x->focusWindow(settings), qPrintable(m_x->findWindows(u"."_s).join(u' ') + m_x->report()));
    QVERIFY(m_x->key(u"Escape"_s));
    QVERIFY(m_x->waitForNoWindow(u"^参数设置$"_s));
    QCOMPARE(buzzersSection(), expected + "team4=\nteam5=\n");
}

void TestBuzzersE2e::roundOnTheContestScreen()
{
    const QByteArray device = ',' + xtest.toUtf8() + '\n';
    m_contest->writeSettings("[myset]\nq=28\na=28\nsound=0\n[buzzers]\nteam1=" + QByteArray::number(keyQ) + device
        + "team2=" + QByteArray::number(keyS) + device + "team3=" + QByteArray::number(keyE) + device
        + "team4=" + QByteArray::number(keyR) + device + "team5=" + QByteArray::number(keyX) + device);
    LineProcess *probe = m_x->startProgram(QStringLiteral(QUIZHOST_E2E_BUZZERPROBE), { m_contest->folder() });
    QVERIFY(probe);
    QVERIFY2(probe->waitForLine(LineProcess::exactLine(u"抢答器状态"_s, {})) >= 0, qPrintable(m_x->report()));
    QVERIFY(probe->waitForLine(QRegularExpression(u"^ready$"_s)) >= 0);

    QVERIFY(m_x->key(u"F2 ctrl+c"_s)); // 抢答题, drawn: ready
    QVERIFY(probe->waitForLine(LineProcess::exactLine(u"透明标签3"_s, u"4"_s)) >= 0);
    QVERIFY(m_x->key(u"r"_s)); // 丁 jumps the gun
    QVERIFY2(probe->waitForLine(LineProcess::exactLine(u"抢答抢跑"_s, u"丁 抢跑"_s)) >= 0, qPrintable(m_x->report()));

    // Ctrl+X starts the countdown; its x is 戊's key, and never a press with Ctrl held.
    QVERIFY(m_x->key(u"ctrl+x"_s));
    QVERIFY(probe->waitForLine(LineProcess::exactLine(u"透明标签3"_s, u"3"_s)) >= 0);
    QVERIFY(m_x->key(u"r q e"_s)); // 丁 locked out; 甲 first, 丙 after
    QVERIFY2(probe->waitForLine(LineProcess::exactLine(u"抢答胜者"_s, u"甲"_s)) >= 0, qPrintable(m_x->report()));
    const int listed = probe->waitForLine(QRegularExpression(u"^抢答顺序 丙 \\+\\d+ ms$"_s));
    QVERIFY2(listed >= 0, qPrintable(m_x->report()));
    // The first press stopped the countdown at 3.
    QTest::qWait(1500);
    QCOMPARE(probe->count(QRegularExpression(u"^透明标签3 2$"_s)), 0);

    // Running on to 0; 乙 after that is no press.
    QVERIFY(m_x->key(u"ctrl+x"_s));
    QVERIFY(probe->waitForLine(LineProcess::exactLine(u"透明标签3"_s, u"0"_s), 10000, listed) >= 0);
    QVERIFY(m_x->key(u"s"_s));
    QTest::qWait(500);
    QVERIFY(probe->waitForLine(QRegularExpression(u"^key 5 %1 "_s.arg(keyS))) >= 0);
    QTest::qWait(200);
    QCOMPARE(probe->count(QRegularExpression(u"^抢答(顺序|胜者|抢跑) .*乙"_s)), 0);
    QCOMPARE(probe->count(QRegularExpression(u"戊"_s)), 0);
    QCOMPARE(probe->count(QRegularExpression(u"^抢答顺序"_s)), 2); // empty at start, then 丙
}

QTEST_GUILESS_MAIN(TestBuzzersE2e)
#include "tst_buzzers_e2e.moc"
