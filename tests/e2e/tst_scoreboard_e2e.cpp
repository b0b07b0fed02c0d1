// The scoreboard in the real program: 录分 on the contest screen opens it, and a
// click on "+" under the second contestant is in data.mdb at once.

#include "E2eHarness.h"
#include "TempContest.h"

#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QString programClass = u"^quizhost$"_s;

// Window coordinates: 录分 on the contest screen, and the "+" of slot 2 of
// five (its left is 303; the buttons stand at 556, 25 x 20).
constexpr QPoint scoresButton(127 + 45, 630 + 20);
constexpr QPoint slotTwoPlus(303 + 12, 556 + 10);

QList<int> storedScores(const TempContest &contest)
{
    QList<int> result;
    for (const ScoreRow &row : contest.scores())
        result.append(row.score);
    return result;
}

} // namespace

class tst_ScoreboardE2e : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void plusStoresTheScore();

private:
    std::unique_ptr<E2eHarness> m_x;
};

void tst_ScoreboardE2e::initTestCase()
{
    if (!E2eHarness::missingTools().isEmpty())
        QSKIP(qPrintable(u"not installed: "_s + E2eHarness::missingTools().join(u", "_s)));
    m_x = std::make_unique<E2eHarness>();
    QString why;
    QVERIFY2(m_x->start(&why), qPrintable(why));
}

void tst_ScoreboardE2e::cleanup()
{
    if (QTest::currentTestFailed())
        qWarning("%s", qPrintable(m_x->report()));
    m_x->stopPrograms();
}

void tst_ScoreboardE2e::plusStoresTheScore()
{
    TempContest contest;
    QVERIFY2(contest.isValid(), qPrintable(contest.error()));
    for (const QString &name : { u"一队"_s, u"二队"_s, u"三队"_s, u"四队"_s, u"五队"_s })
        contest.addScore(name, 100);

    const QString program = qEnvironmentVariable("QUIZHOST_PROGRAM");
    QVERIFY(!program.isEmpty());
    QVERIFY(m_x->startProgram(program, {}, contest.folder()));
    const QString mainWindow = m_x->waitForWindow(programClass, E2eHarness::ByClass);
    QVERIFY2(!mainWindow.isEmpty(), "the contest screen did not appear");

    QVERIFY(m_x->click(mainWindow, scoresButton.x(), scoresButton.y()));
    QString scoreWindow;
    QVERIFY2(QTest::qWaitFor(
                 [&] {
                     const QStringList windows = m_x->findWindows(programClass, E2eHarness::ByClass);
                     for (const QString &window : windows) {
                         if (window != mainWindow)
                             scoreWindow = window;
                     }
                     return !scoreWindow.isEmpty();
                 },
                 20000),
        "the scoreboard did not open");

    QVERIFY(m_x->click(scoreWindow, slotTwoPlus.x(), slotTwoPlus.y()));
    QTRY_COMPARE_WITH_TIMEOUT(storedScores(contest), (QList<int> { 100, 110, 100, 100, 100 }), 20000);

    // Esc closes the scoreboard and leaves the contest screen open.
    QVERIFY(m_x->focusWindow(scoreWindow));
    QVERIFY(m_x->key(u"Escape"_s));
    QTRY_COMPARE_WITH_TIMEOUT(m_x->findWindows(programClass, E2eHarness::ByClass), QStringList { mainWindow }, 20000);
}

QTEST_GUILESS_MAIN(tst_ScoreboardE2e)
#include "tst_scoreboard_e2e.moc"
