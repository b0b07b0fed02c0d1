// The bank editor in the real program: 题库 on the contest screen opens it, a
// question typed into the empty grid is stored by "确       定", and after the
// message the program has ended.

#include "E2eTest.h"

#include <QFile>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QString programClass = u"^quizhost$"_s;
const QString bankTitle = u"^题库维护$"_s;

// Window coordinates: 题库 on the contest screen (23, 684, 90 × 40), and
// "确       定" in the bank editor (190, 503, 120 × 40).
constexpr QPoint bankButton(23 + 45, 684 + 20);
constexpr QPoint saveButton(190 + 60, 503 + 20);

} // namespace

class TestBankE2e : public E2eTest
{
    Q_OBJECT
public:
    TestBankE2e()
        : E2eTest(Server::PerTestCase)
    {
    }

private Q_SLOTS:
    void typedQuestionIsSavedAndTheProgramEnds();
};

void TestBankE2e::typedQuestionIsSavedAndTheProgramEnds()
{
    TempContest &contest = contestFolder(); // an empty bank
    QVERIFY2(contest.isValid(), qPrintable(contest.error()));

    // The program reads font.ini from its own folder: it runs from the contest
    // folder, at the design's own size, where the clicks below go.
    contest.writeSettings("[myset]\nq=28\na=28\nmax=200\n");
    LineProcess *app = startProgramInContest();
    QVERIFY(app);
    const QString mainWindow = m_x->waitForWindow(programClass, E2eHarness::ByClass);
    QVERIFY2(!mainWindow.isEmpty(), "the contest screen did not appear");

    QVERIFY(m_x->click(mainWindow, bankButton.x(), bankButton.y()));
    const QString bankWindow = m_x->waitForWindow(bankTitle);
    QVERIFY2(!bankWindow.isEmpty(), "the bank editor did not open");

    // The cursor starts on the empty row's 题型; Tab moves right, Enter commits.
    // The first key opens the cell's editor; the next ones wait until it is up, so
    // no remapped Chinese key falls in its opening. (F2 is the contest's hotkey.)
    QVERIFY(m_x->focusWindow(bankWindow));
    QVERIFY(m_x->typeText(u"必"_s));
    QTest::qWait(300);
    QVERIFY(m_x->typeText(u"答题"_s, 250));
    QVERIFY(m_x->key(u"Tab"_s));
    QVERIFY(m_x->typeText(u"1+1=? It's \"easy\""_s, 40));
    QVERIFY(m_x->key(u"Tab"_s));
    QVERIFY(m_x->typeText(u"2"_s));
    QVERIFY(m_x->key(u"Tab"_s));
    QVERIFY(m_x->typeText(u"30"_s));
    QVERIFY(m_x->key(u"Tab"_s));
    QVERIFY(m_x->typeText(u"10"_s));
    QVERIFY(m_x->key(u"Return"_s));

    QVERIFY(m_x->click(bankWindow, saveButton.x(), saveButton.y()));

    // The confirmation has no title: it is the program's window that is neither of the two.
    QString message;
    QVERIFY2(QTest::qWaitFor(
                 [&] {
                     for (const QString &window : m_x->findWindows(programClass, E2eHarness::ByClass)) {
                         if (window != mainWindow && window != bankWindow)
                             message = window;
                     }
                     return !message.isEmpty();
                 },
                 20000),
        "no message after the save");
    QVERIFY(m_x->focusWindow(message));
    QVERIFY(m_x->key(u"Return"_s));

    QVERIFY2(app->waitForExit(20000), "the program did not end after the save");
    QCOMPARE(app->exitStatus(), QProcess::NormalExit);
    QCOMPARE(app->exitCode(), 0);

    const QList<Question> bank = contest.questions();
    QCOMPARE(bank.size(), 1);
    QCOMPARE(bank.first().type, u"必答题"_s);
    QCOMPARE(bank.first().text, u"1+1=? It's \"easy\""_s);
    QCOMPARE(bank.first().answer, u"2"_s);
    QCOMPARE(bank.first().timeLimit, u"30"_s);
    QCOMPARE(bank.first().value, u"10"_s);
    QCOMPARE(bank.first().drawnFlag, u"0"_s);
}

QTEST_GUILESS_MAIN(TestBankE2e)
#include "tst_bank_e2e.moc"
