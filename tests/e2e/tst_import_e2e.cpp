// The spreadsheet import in the real program: 题库, then "导  入", a path typed
// into the file dialog; the grid takes the workbook's questions, "确       定"
// stores them, and data.mdb holds exactly them in worksheet order.

#include "E2eTest.h"

#include <QFile>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QString programClass = u"^quizhost$"_s;

// Window coordinates: 题库 on the contest screen (23, 684, 90 × 40); in the
// bank editor "导  入" (608, 14, 88 × 40) and "确       定" (190, 503, 120 × 40).
constexpr QPoint bankButton(23 + 45, 684 + 20);
constexpr QPoint importButton(608 + 44, 14 + 20);
constexpr QPoint saveButton(190 + 60, 503 + 20);

} // namespace

class TestImportE2e : public E2eTest
{
    Q_OBJECT
public:
    TestImportE2e()
        : E2eTest(Server::PerTestCase)
    {
    }

private Q_SLOTS:
    void importedWorkbookIsSaved();

private:
    // Waits for a window of the program that is none of the known ones.
    QString waitForNewWindow(const QStringList &known, int timeoutMs = 20000) const;
};

QString TestImportE2e::waitForNewWindow(const QStringList &known, int timeoutMs) const
{
    QString found;
    (void)QTest::qWaitFor(
        [&] {
            // The busy box ("导入") shows 0.4 s into a slow read and goes again: not the
            // message. Asked after the windows, so a box that has just appeared is in both.
            const QStringList windows = m_x->findWindows(programClass, E2eHarness::ByClass);
            const QStringList busy = m_x->findWindows(u"^导入$"_s);
            for (const QString &window : windows) {
                if (!known.contains(window) && !busy.contains(window))
                    found = window;
            }
            return !found.isEmpty();
        },
        timeoutMs);
    return found;
}

void TestImportE2e::importedWorkbookIsSaved()
{
    TempContest &contest = contestFolder();
    QVERIFY2(contest.isValid(), qPrintable(contest.error()));
    contest.addQuestion(u"抢答题"_s, u"旧题库的题"_s, u"旧答案"_s, u"20"_s, u"10"_s, u"1"_s);
    const QString workbook = contest.filePath(u"questions.xlsx"_s);
    QVERIFY(QFile::copy(QStringLiteral(QUIZHOST_FIXTURES "/basic.xlsx"), workbook));

    // The program reads font.ini from its own folder: it runs from the contest
    // folder, at the design's own size, where the clicks below go. It reads the
    // workbook by running itself, so the copy does that too.
    contest.writeSettings("[myset]\nq=28\na=28\nmax=200\n");
    LineProcess *app = startProgramInContest();
    QVERIFY(app);
    const QString mainWindow = m_x->waitForWindow(programClass, E2eHarness::ByClass);
    QVERIFY2(!mainWindow.isEmpty(), "the contest screen did not appear");
    QVERIFY(m_x->click(mainWindow, bankButton.x(), bankButton.y()));
    const QString bankWindow = m_x->waitForWindow(u"^题库维护$"_s);
    QVERIFY2(!bankWindow.isEmpty(), "the bank editor did not open");

    // Qt's own file dialog: its file name box has the focus; a full path and
    // Return choose the file.
    QVERIFY(m_x->click(bankWindow, importButton.x(), importButton.y()));
    const QString dialog = m_x->waitForWindow(u"^导入试题$"_s);
    QVERIFY2(!dialog.isEmpty(), "no file dialog");
    QVERIFY(m_x->focusWindow(dialog));
    QTest::qWait(300);
    QVERIFY(m_x->typeText(workbook, 30));
    QVERIFY(m_x->key(u"Return"_s));
    QVERIFY2(m_x->waitForNoWindow(u"^导入试题$"_s), "the file dialog stayed open");

    const QString success = waitForNewWindow({ mainWindow, bankWindow, dialog });
    QVERIFY2(!success.isEmpty(), "no message after the import");
    QVERIFY(m_x->focusWindow(success));
    QVERIFY(m_x->key(u"Return"_s));
    QTest::qWait(300);

    QVERIFY(m_x->click(bankWindow, saveButton.x(), saveButton.y()));
    const QString saved = waitForNewWindow({ mainWindow, bankWindow, dialog, success });
    QVERIFY2(!saved.isEmpty(), "no message after the save");
    QVERIFY(m_x->focusWindow(saved));
    QVERIFY(m_x->key(u"Return"_s));
    QVERIFY2(app->waitForExit(20000), "the program did not end after the save");
    QCOMPARE(app->exitCode(), 0);

    QStringList stored;
    for (const Question &q : contest.questions())
        stored << QStringList { q.type, q.text, q.answer, q.timeLimit, q.value, q.drawnFlag }.join(u'|');
    QCOMPARE(stored,
        (QStringList { u"必答题|中国的首都是哪里？|北京|30|10|0"_s, u"抢答题|一年有几个季节？|四个|20|10|1"_s,
            u"风险题|水的化学式是什么？|H2O|60|30|0"_s }));
}

QTEST_GUILESS_MAIN(TestImportE2e)
#include "tst_import_e2e.moc"
