// The host window in the program, with host_screen=window on one screen: its
// draw button and the clicker's PageDown each draw one question, "b" covers
// the hall's screen and the host goes on under it, its "+" stores a score
// in data.mdb, and its 抢答器 learns a team's buzzer into font.ini. (What
// the host window and the contest screen give to assistive technology after
// a draw is checked in tst_hostwindow.)

#include "E2eTest.h"

#include <QFile>
#include <QPoint>
#include <QRegularExpression>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QString programClass = u"^quizhost$"_s;
const QString hostTitle = u"^主持人屏幕$"_s;
const QRect fullScreen(0, 0, 1280, 1024);

// "随机出题 Ctrl+C" in the host window: the first of six equal columns, on the
// second of the three rows of command buttons along the window's foot.
QPoint drawButton(const QRect &host)
{
    return { host.width() / 12, host.height() - 62 };
}

// The "+" of the second team: the teams stand at the top of the right-hand
// column, one row each, "+" left of "−" and the question's value.
QPoint secondTeamPlus(const QRect &host)
{
    return { host.width() - 216, 66 };
}

// "抢答器": the fourth column of the last row.
QPoint buzzerKeysButton(const QRect &host)
{
    return { host.width() * 7 / 12, host.height() - 28 };
}

QList<int> storedScores(const TempContest &contest)
{
    QList<int> scores;
    for (const ScoreRow &row : contest.scores())
        scores << row.score;
    return scores;
}

} // namespace

class TestHostE2e : public E2eTest
{
    Q_OBJECT
public:
    TestHostE2e()
        : E2eTest(Server::PerTestFunction)
    {
    }

private Q_SLOTS:
    void hostRunsTheContest();

private:
    void prepareTest() override;
    int drawnCount() const;
    bool drawnStays(int n) const;
    QStringList windowsBut(const QStringList &known) const;
};

void TestHostE2e::prepareTest()
{
    QVERIFY2(contestFolder().isValid(), qPrintable(contestFolder().error()));
    for (const QString &n : { u"一"_s, u"二"_s, u"三"_s })
        m_contest->addQuestion(u"必答题"_s, u"第"_s + n + u"题"_s, u"答案"_s + n, u"30"_s, u"10"_s);
    m_contest->addScore(u"一队"_s, 100);
    m_contest->addScore(u"二队"_s, 100);
    m_contest->writeSettings("[myset]\nq=28\na=28\nmax=200\nhost_screen=window\n");
}

int TestHostE2e::drawnCount() const
{
    int drawn = 0;
    for (const Question &question : m_contest->questions())
        drawn += question.drawnFlag == u"1"_s ? 1 : 0;
    return drawn;
}

// Reaches n and stays there: a key or click that drew twice shows within the wait.
bool TestHostE2e::drawnStays(int n) const
{
    if (!QTest::qWaitFor([&] { return drawnCount() >= n; }, 20000))
        return false;
    QTest::qWait(700);
    return drawnCount() == n;
}

QStringList TestHostE2e::windowsBut(const QStringList &known) const
{
    QStringList others;
    for (const QString &window : m_x->findWindows(programClass, E2eHarness::ByClass)) {
        if (!known.contains(window))
            others << window;
    }
    return others;
}

void TestHostE2e::hostRunsTheContest()
{
    QVERIFY(startProgramInContest());
    const QString host = m_x->waitForWindow(hostTitle);
    QVERIFY2(!host.isEmpty(), "the host window did not appear");
    QTRY_VERIFY_WITH_TIMEOUT(windowsBut({ host }).size() == 1, 20000);
    const QString contest = windowsBut({ host }).first();
    QTRY_COMPARE_WITH_TIMEOUT(m_x->windowGeometry(contest), QRect(128, 0, 1024, 768), 20000);
    const QRect hostPlace = m_x->windowGeometry(host);
    QVERIFY(fullScreen.contains(hostPlace));
    if (qEnvironmentVariableIsSet("QUIZHOST_E2E_SHOTS"))
        m_x->screenshot(u"root"_s, qEnvironmentVariable("QUIZHOST_E2E_SHOTS") + u"/host.png"_s);

    // The clicker's PageDown in the host window: the type first, then one draw.
    QVERIFY(m_x->key(u"F1"_s));
    QVERIFY(m_x->focusWindow(host));
    QVERIFY(m_x->key(u"Next"_s));
    QVERIFY(drawnStays(1));

    // The draw button draws one more.
    const QPoint draw = drawButton(hostPlace);
    QVERIFY(m_x->click(host, draw.x(), draw.y()));
    QVERIFY(drawnStays(2));

    // "b" covers the hall's screen; the cover takes "b" to close again.
    QVERIFY(m_x->focusWindow(host));
    QVERIFY(m_x->key(u"b"_s));
    QString cover;
    QVERIFY2(QTest::qWaitFor(
                 [&] {
                     const QStringList others = windowsBut({ host, contest });
                     cover = others.isEmpty() ? QString() : others.first();
                     return !cover.isEmpty() && m_x->windowGeometry(cover) == fullScreen;
                 },
                 20000),
        "the cover did not open");
    // The host window stays usable under the cover (on one screen it lies
    // beneath it): the clicker starts the countdown, shows the answer and draws.
    QVERIFY(m_x->focusWindow(host));
    QVERIFY(m_x->key(u"Next Next Next"_s));
    QVERIFY(drawnStays(3));
    QVERIFY(m_x->focusWindow(cover));
    QVERIFY(m_x->key(u"b"_s));
    QTRY_VERIFY_WITH_TIMEOUT(windowsBut({ host, contest }).isEmpty(), 20000);

    // "+" of the second team stores its score.
    const QPoint plus = secondTeamPlus(hostPlace);
    if (qEnvironmentVariableIsSet("QUIZHOST_E2E_SHOTS"))
        m_x->screenshot(u"root"_s, qEnvironmentVariable("QUIZHOST_E2E_SHOTS") + u"/host-drawn.png"_s);
    QVERIFY(m_x->click(host, plus.x(), plus.y()));
    QTRY_COMPARE_WITH_TIMEOUT(storedScores(*m_contest), (QList<int> { 100, 110 }), 20000);

    // 抢答器 opens the learning window; the first team's key is stored at once.
    const QPoint buzzers = buzzerKeysButton(hostPlace);
    QVERIFY(m_x->click(host, buzzers.x(), buzzers.y()));
    QVERIFY2(!m_x->waitForWindow(u"^抢答器$"_s).isEmpty(), qPrintable(m_x->report()));
    QVERIFY(m_x->key(u"q"_s));
    const QRegularExpression learned(u"\\[buzzers\\]\\nteam1=\\d+,"_s);
    QTRY_VERIFY_WITH_TIMEOUT(learned.match(QString::fromUtf8(m_contest->settingsText())).hasMatch(), 10000);
    QVERIFY(m_x->key(u"Escape Escape"_s)); // 二队 has no buzzer; then the window closes
    QVERIFY(m_x->waitForNoWindow(u"^抢答器$"_s));

    // Esc on the contest screen ends the program, host window and all.
    QVERIFY(m_x->focusWindow(contest));
    QVERIFY(m_x->key(u"Escape"_s));
    QVERIFY(m_x->waitForNoWindow(hostTitle));
    QVERIFY(m_x->waitForNoWindow(programClass, E2eHarness::ByClass));
}

QTEST_GUILESS_MAIN(TestHostE2e)
#include "tst_host_e2e.moc"
