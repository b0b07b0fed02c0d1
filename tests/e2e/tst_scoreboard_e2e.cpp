// The scoreboard in the real program: 录分 on the contest screen opens it, and a
// click on "+" under a contestant is in data.mdb at once. Once with the
// design's own size, once filling a 1920 x 1080 screen (fit=1), where every
// click goes to the control's scaled place.

#include "E2eTest.h"

#include <QFile>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QString programClass = u"^quizhost$"_s;

QList<int> storedScores(const TempContest &contest)
{
    QList<int> result;
    for (const ScoreRow &row : contest.scores())
        result.append(row.score);
    return result;
}

} // namespace

class TestScoreboardE2e : public E2eTest
{
    Q_OBJECT
public:
    TestScoreboardE2e()
        : E2eTest(Server::StartedByTest)
    {
    }

private Q_SLOTS:
    void plusStoresTheScore_data();
    void plusStoresTheScore();
};

// Points are window coordinates. Five contestants: slot 1's "+" stands at
// left 123, slot 2's at 303, both at top 556, 25 x 20; 录分 is 127, 630, 90 x 40.
void TestScoreboardE2e::plusStoresTheScore_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<QRect>("window");
    QTest::addColumn<QPoint>("scoresButton");
    QTest::addColumn<QPoint>("plus");
    QTest::addColumn<QList<int>>("stored");

    QTest::newRow("design size, slot 2") << QSize(1280, 1024) << QByteArray("[myset]\nq=28\na=28\nmax=200\n")
                                         << QRect(128, 0, 1024, 768) << QPoint(127 + 45, 630 + 20)
                                         << QPoint(303 + 12, 556 + 10) << QList<int> { 100, 110, 100, 100, 100 };
    // Scale 1080 / 768 = 1.40625, 240 pixels of margin at each side.
    auto scaled = [](double x, double y) { return QPoint(int(240 + x * 1.40625), int(y * 1.40625)); };
    QTest::newRow("fit=1 on 1920x1080, slot 1")
        << QSize(1920, 1080) << QByteArray("[myset]\nq=28\na=28\nmax=200\nfit=1\n") << QRect(0, 0, 1920, 1080)
        << scaled(127 + 45, 630 + 20) << scaled(123 + 12.5, 556 + 10) << QList<int> { 110, 100, 100, 100, 100 };
}

void TestScoreboardE2e::plusStoresTheScore()
{
    QFETCH(QSize, screen);
    QFETCH(QByteArray, settings);
    QFETCH(QRect, window);
    QFETCH(QPoint, scoresButton);
    QFETCH(QPoint, plus);
    QFETCH(QList<int>, stored);

    QVERIFY(startServer(screen));
    TempContest &contest = contestFolder();
    QVERIFY2(contest.isValid(), qPrintable(contest.error()));
    for (const QString &name : { u"一队"_s, u"二队"_s, u"三队"_s, u"四队"_s, u"五队"_s })
        contest.addScore(name, 100);
    // The program reads font.ini from its own folder: it runs from the contest folder.
    contest.writeSettings(settings);
    QVERIFY(startProgramInContest());
    const QString mainWindow = m_x->waitForWindow(programClass, E2eHarness::ByClass);
    QVERIFY2(!mainWindow.isEmpty(), "the contest screen did not appear");
    QTRY_COMPARE_WITH_TIMEOUT(m_x->windowGeometry(mainWindow), window, 20000);

    QVERIFY(m_x->click(mainWindow, scoresButton.x(), scoresButton.y()));
    QString scoreWindow;
    QVERIFY2(QTest::qWaitFor(
                 [&] {
                     const QStringList windows = m_x->findWindows(programClass, E2eHarness::ByClass);
                     for (const QString &found : windows) {
                         if (found != mainWindow)
                             scoreWindow = found;
                     }
                     return !scoreWindow.isEmpty();
                 },
                 20000),
        "the scoreboard did not open");
    QTRY_COMPARE_WITH_TIMEOUT(m_x->windowGeometry(scoreWindow), window, 20000);

    QVERIFY(m_x->click(scoreWindow, plus.x(), plus.y()));
    QTRY_COMPARE_WITH_TIMEOUT(storedScores(contest), stored, 20000);

    // Esc closes the scoreboard and leaves the contest screen open.
    QVERIFY(m_x->focusWindow(scoreWindow));
    QVERIFY(m_x->key(u"Escape"_s));
    QTRY_COMPARE_WITH_TIMEOUT(m_x->findWindows(programClass, E2eHarness::ByClass), QStringList { mainWindow }, 20000);
    m_x.reset(); // the program ends before its folder goes
}

QTEST_GUILESS_MAIN(TestScoreboardE2e)
#include "tst_scoreboard_e2e.moc"
