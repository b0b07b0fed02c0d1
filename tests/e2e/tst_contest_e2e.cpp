// The whole program under its own X server: the quiz master's hotkeys, pressed while
// another application has the focus, draw questions and mark them in data.mdb.

#include "E2eTest.h"

#include <QDir>
#include <QFile>
#include <QPoint>
#include <QProcess>
#include <QSet>
#include <QTest>

#include <csignal>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QString errorTitle = u"^错误$"_s;

// Centres of the buttons 超级按钮1 必答题 (30, 337, 180 × 68) and 超级按钮8 随机出题 (402, 675, 210 × 60).
constexpr QPoint compulsoryButton(120, 371);
constexpr QPoint drawButton(507, 705);

} // namespace

class TestContestE2e : public E2eTest
{
    Q_OBJECT
public:
    TestContestE2e()
        : E2eTest(Server::PerTestFunction)
    {
    }

private Q_SLOTS:
    void drawsFromAnotherApplicationUntilTheBankIsEmpty();
    void combinationHeldElsewhereIsDeadTheRestAlive();
    void secondProgramOnTheSameFolderIsRefused();
    void lockOfAProgramThatDiedIsTakenOver();

private:
    void prepareTest() override;
    void finishTest() override { m_app = nullptr; }
    // Starts the program in the contest folder (its program folder and working
    // directory); waits for the contest window.
    bool startContest();
    int drawnCount() const;
    bool waitForDrawn(int n) const;
    // Waits for the message box "错误", dismisses it with Return and waits until it is gone.
    bool dismissErrorMessage() const;

    LineProcess *m_app = nullptr;
};

void TestContestE2e::prepareTest()
{
    QVERIFY2(contestFolder().isValid(), qPrintable(contestFolder().error()));
    m_contest->addQuestion(u"必答题"_s, u"第一题"_s, u"答案一"_s, u"30"_s, u"10"_s);
    m_contest->addQuestion(u"必答题"_s, u"第二题"_s, u"答案二"_s, u"30"_s, u"10"_s);
    m_contest->addQuestion(u"必答题"_s, u"第三题"_s, u"答案三"_s, u"30"_s, u"10"_s);
    m_contest->writeSettings("[myset]\nq=28\na=28\nmax=200\n");
}

bool TestContestE2e::startContest()
{
    m_app = startProgramInContest();
    if (!m_app || m_x->waitForWindow(u"^quizhost$"_s, E2eHarness::ByClass).isEmpty())
        return false;
    // The bank opened without complaint.
    return m_x->findWindows(errorTitle).isEmpty();
}

int TestContestE2e::drawnCount() const
{
    int drawn = 0;
    for (const Question &question : m_contest->questions())
        drawn += question.drawnFlag == u"1"_s ? 1 : 0;
    return drawn;
}

bool TestContestE2e::waitForDrawn(int n) const
{
    return QTest::qWaitFor([&] { return drawnCount() >= n; }, 20000) && drawnCount() == n;
}

bool TestContestE2e::dismissErrorMessage() const
{
    const QString box = m_x->waitForWindow(errorTitle);
    return !box.isEmpty() && m_x->focusWindow(box) && m_x->key(u"Return"_s) && m_x->waitForNoWindow(errorTitle);
}

// F1 then Ctrl+C three times on a bank of three undrawn compulsory questions, with
// another application in front: three different questions are marked drawn, the
// fourth Ctrl+C reports that none is left.
void TestContestE2e::drawsFromAnotherApplicationUntilTheBankIsEmpty()
{
    QVERIFY(startContest());
    LineProcess *other = m_x->startFocusClient();
    QVERIFY(other);

    QVERIFY(m_x->key(u"F1"_s));
    QVERIFY(m_x->key(u"ctrl+c"_s));
    QVERIFY(waitForDrawn(1));
    QVERIFY(m_x->key(u"ctrl+c"_s));
    QVERIFY(waitForDrawn(2));
    // Num Lock on changes nothing.
    QVERIFY(m_x->setLock(E2eHarness::NumLock, true));
    QVERIFY(m_x->key(u"ctrl+c"_s));
    QVERIFY(waitForDrawn(3));
    QVERIFY(m_x->setLock(E2eHarness::NumLock, false));
    QVERIFY(m_x->findWindows(errorTitle).isEmpty());

    // Every key so far went to the program, none to the application in front.
    QVERIFY(m_x->key(u"a"_s));
    QVERIFY(other->waitForLine(E2eHarness::focusClientPress(u"0x61"_s)) >= 0);
    QCOMPARE(other->indexOf(E2eHarness::focusClientPress(u"0x63"_s)), -1);
    QCOMPARE(other->indexOf(E2eHarness::focusClientPress(u"0xffbe"_s)), -1);

    QVERIFY(m_x->key(u"ctrl+c"_s));
    QVERIFY(dismissErrorMessage());
    QCOMPARE(drawnCount(), 3);
    QVERIFY(m_app->isRunning());
}

// Another application took Ctrl+C before the program started: Ctrl+C goes to it and
// draws nothing, the other hotkeys still work, and the draw button still draws.
void TestContestE2e::combinationHeldElsewhereIsDeadTheRestAlive()
{
    LineProcess *holder = m_x->startGrabClient({ u"ctrl+c"_s });
    QVERIFY(holder);
    m_app = startProgramInContest();
    QVERIFY(m_app);
    const QString window = m_x->waitForWindow(u"^quizhost$"_s, E2eHarness::ByClass);
    QVERIFY(!window.isEmpty());
    // The program names the held combination at start, in one message.
    QVERIFY(dismissErrorMessage());
    QTest::qWait(500);
    QVERIFY(m_x->findWindows(errorTitle).isEmpty());
    QVERIFY(m_x->startFocusClient());

    QVERIFY(m_x->key(u"F1"_s));
    QVERIFY(m_x->key(u"ctrl+c"_s));
    QVERIFY(holder->waitForLine(E2eHarness::focusClientPress(u"0x63"_s)) >= 0);
    // F2 on a bank without buzzer questions answers with the message: the program is
    // listening, and it has handled every key before F2.
    QVERIFY(m_x->key(u"F2"_s));
    QVERIFY(dismissErrorMessage());
    QCOMPARE(drawnCount(), 0);

    // Clicks, not F1: a click and a hotkey take different paths and may be handled out of order.
    QVERIFY(m_x->click(window, compulsoryButton.x(), compulsoryButton.y()));
    QVERIFY(m_x->click(window, drawButton.x(), drawButton.y()));
    QVERIFY(waitForDrawn(1));
}

// A second start on the same folder says that the program already runs there
// and leaves without touching the bank or a hotkey; the first one carries on.
// Its lock goes when it ends.
void TestContestE2e::secondProgramOnTheSameFolderIsRefused()
{
    QVERIFY(startContest());
    const QString lockFile = m_contest->filePath(u"data.mdb.lock"_s);
    QVERIFY(QFile::exists(lockFile));
    const QByteArray bankBefore = m_contest->fileBytes(u"data.mdb"_s);
    const QByteArray lockBefore = m_contest->fileBytes(u"data.mdb.lock"_s);

    LineProcess *second = startProgramInContest();
    QVERIFY(second);
    QVERIFY(dismissErrorMessage());
    QVERIFY(second->waitForExit());
    QCOMPARE(second->exitStatus(), QProcess::NormalExit);
    QVERIFY(second->exitCode() != 0);
    QCOMPARE(m_contest->fileBytes(u"data.mdb"_s), bankBefore);
    QCOMPARE(m_contest->fileBytes(u"data.mdb.lock"_s), lockBefore);

    // The first still holds its hotkeys and draws.
    QVERIFY(m_app->isRunning());
    QVERIFY(m_x->key(u"F1"_s));
    QVERIFY(m_x->key(u"ctrl+c"_s));
    QVERIFY(waitForDrawn(1));

    const QString window = m_x->waitForWindow(u"^quizhost$"_s, E2eHarness::ByClass);
    QVERIFY(m_x->focusWindow(window));
    QVERIFY(m_x->key(u"Escape"_s));
    QVERIFY(m_app->waitForExit());
    QCOMPARE(m_app->exitCode(), 0);
    QVERIFY(!QFile::exists(lockFile));
}

// A program that was killed leaves its lock file behind; the next start finds
// the process gone and runs as usual.
void TestContestE2e::lockOfAProgramThatDiedIsTakenOver()
{
    QVERIFY(startContest());
    // Killed: a terminated program ends as with Esc and takes its lock along.
    QCOMPARE(::kill(pid_t(m_app->processId()), SIGKILL), 0);
    QVERIFY(m_app->waitForExit());
    QVERIFY(QFile::exists(m_contest->filePath(u"data.mdb.lock"_s)));
    QVERIFY(m_x->waitForNoWindow(u"^quizhost$"_s, E2eHarness::ByClass));

    QVERIFY(startContest());
    QTest::qWait(500);
    QVERIFY(m_x->findWindows(errorTitle).isEmpty());
    QVERIFY(m_x->key(u"F1"_s));
    QVERIFY(m_x->key(u"ctrl+c"_s));
    QVERIFY(waitForDrawn(1));

    // Ended by the session (SIGTERM at logout) instead: as with Esc, no lock is left.
    m_app->stop();
    QCOMPARE(m_app->exitStatus(), QProcess::NormalExit);
    QVERIFY(!QFile::exists(m_contest->filePath(u"data.mdb.lock"_s)));
}

QTEST_GUILESS_MAIN(TestContestE2e)
#include "tst_contest_e2e.moc"
