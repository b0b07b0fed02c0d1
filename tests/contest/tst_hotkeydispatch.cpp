/*
 * Checks ContestScreen's hotkey dispatch by recording, through ScreenTrace, what each dispatched
 * combination does to the timer, the screen and the messages. Each test builds its own TempContest
 * bank and ContestState and wraps a ContestScreen over a DbConnection. The dispatch test compares
 * the recorded entries with an expected list. The message test counts messageRequested signals and
 * watches currentType. The start-problems test never opens its connection and looks only at
 * message entries.
 */
#include "ContestScreen.h"
#include "DbConnection.h"
#include "MainConnection.h"
#include "ScreenTrace.h"
#include "TempContest.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The trace entry for a screen redraw whose count line reports n questions left; each row picks n
// from the bank sizes the test builds.
QString countedScreen(int n)
{
    return u"screen:题库中还有"_s + QString::number(n) + u"道该未抽过的该类型题"_s;
}

} // namespace

// A combination of the hotkey table runs its row's command; any other does
// nothing. The bank's counts tell the commands apart in the trace: value 10,
// 20, 30 count 1, 2, 3; 风险题 6; 抢答题 5; 必答题 8 (7 after a draw).
class TestHotkeyDispatch : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void eachCombinationRunsItsCommand_data();
    void eachCombinationRunsItsCommand();
    void hotkeysWaitForAnOpenMessage();
    void refusedCombinationsAreNamedOnceAtStart_data();
    void refusedCombinationsAreNamedOnceAtStart();
};

void TestHotkeyDispatch::eachCombinationRunsItsCommand_data()
{
    QTest::addColumn<QKeyCombination>("pressed");
    QTest::addColumn<QStringList>("trace");

    // Seven commands stop the countdown first, recorded as a zero interval; Ctrl+X instead starts
    // it at 1000, and F5 and Ctrl+V record no timer entry.
    const QString stop = u"timer:0"_s;
    // The count line set through prepared below; a row expecting this entry redraws the screen
    // without changing the count.
    const QString unchanged = u"screen:start"_s;

    QTest::newRow("Ctrl+1 value 10") << (Qt::CTRL | Qt::Key_1) << QStringList { stop, countedScreen(1) };
    QTest::newRow("Ctrl+2 value 20") << (Qt::CTRL | Qt::Key_2) << QStringList { stop, countedScreen(2) };
    QTest::newRow("Ctrl+3 value 30") << (Qt::CTRL | Qt::Key_3) << QStringList { stop, countedScreen(3) };
    // With 必答题 current and eight of them in the bank, one draw leaves 7.
    QTest::newRow("Ctrl+C draw") << (Qt::CTRL | Qt::Key_C) << QStringList { stop, countedScreen(7) };
    QTest::newRow("F5 cover") << QKeyCombination(Qt::Key_F5) << QStringList { u"cover"_s };
    QTest::newRow("Ctrl+V toggle") << (Qt::CTRL | Qt::Key_V) << QStringList { unchanged };
    QTest::newRow("F1 必答题") << QKeyCombination(Qt::Key_F1) << QStringList { stop, countedScreen(8) };
    QTest::newRow("F2 抢答题") << QKeyCombination(Qt::Key_F2) << QStringList { stop, countedScreen(5) };
    QTest::newRow("F3 风险题") << QKeyCombination(Qt::Key_F3) << QStringList { stop, countedScreen(6) };
    QTest::newRow("Ctrl+X start") << (Qt::CTRL | Qt::Key_X) << QStringList { u"timer:1000"_s, unchanged };

    // The buzzers' own key, and near misses of the table's keys.
    QTest::newRow("Ctrl+K") << (Qt::CTRL | Qt::Key_K) << QStringList {};
    // An extra modifier, a missing modifier, or a table key under another modifier must each leave
    // the trace empty.
    QTest::newRow("Ctrl+Shift+C") << (Qt::CTRL | Qt::SHIFT | Qt::Key_C) << QStringList {};
    QTest::newRow("C") << QKeyCombination(Qt::Key_C) << QStringList {};
    QTest::newRow("Ctrl+F1") << (Qt::CTRL | Qt::Key_F1) << QStringList {};
}

void TestHotkeyDispatch::eachCombinationRunsItsCommand()
{
    QFETCH(QKeyCombination, pressed);
    QFETCH(QStringList, trace);

    TempContest contest;
    QVERIFY2(contest.isValid(), qPrintable(contest.error()));
    for (int i = 0; i < 8; ++i)
        contest.addQuestion(u"必答题"_s, u"必答%1"_s.arg(i));
    for (int i = 0; i < 5; ++i)
        contest.addQuestion(u"抢答题"_s, u"抢答%1"_s.arg(i));
    // Each value v gets v / 10 questions: 10 gives 1, 20 gives 2, 30 gives 3, six in all.
    for (const int value : { 10, 20, 30 }) {
        for (int i = 0; i < value / 10; ++i)
            contest.addQuestion(u"风险题"_s, u"风险%1"_s.arg(value), u"答案"_s, u"30"_s, QString::number(value));
    }

    ContestState state;
    state.currentType = u"必答题"_s;
    DbConnection connection;
    QVERIFY(MainConnection::open(connection, contest.folder()));
    ContestScreen screen(state, connection);
    // A known starting screen, so an entry equal to unchanged shows a redraw that kept this count
    // line.
    ContestScreenState prepared;
    prepared.countLine = u"start"_s;
    prepared.countdownText = u"30"_s;
    screen.setScreen(prepared);
    // Created after setScreen, so recording starts with the dispatched hotkey.
    ScreenTrace recorded(screen);

    screen.dispatchHotkey(pressed);

    QCOMPARE(recorded.entries, trace);
}

// A hotkey that arrives while a message waits for its OK runs nothing; once
// the message is answered, hotkeys work again.
void TestHotkeyDispatch::hotkeysWaitForAnOpenMessage()
{
    TempContest contest;
    QVERIFY2(contest.isValid(), qPrintable(contest.error()));
    contest.addQuestion(u"必答题"_s, u"必答"_s);

    ContestState state;
    DbConnection connection;
    QVERIFY(MainConnection::open(connection, contest.folder()));
    ContestScreen screen(state, connection);
    int messages = 0;
    // The slot runs while the message is being requested, so its F1 is dispatched inside the F2
    // handling; the checks after F2 show it changed nothing.
    connect(&screen, &ContestScreen::messageRequested, this, [&] {
        ++messages;
        screen.dispatchHotkey(QKeyCombination(Qt::Key_F1)); // pressed while the box is up
    });

    // F2 still switches the type and its type line but leaves the count line empty, since the bank
    // holds no 抢答题.
    screen.dispatchHotkey(QKeyCombination(Qt::Key_F2)); // no 抢答题 in the bank, so a message
    QCOMPARE(messages, 1);
    QCOMPARE(state.currentType, u"抢答题"_s);
    QCOMPARE(screen.screen().typeLine, u"当前题型为抢答题，回答正确加分，回答错误扣分。"_s);
    QCOMPARE(screen.screen().countLine, QString());

    screen.dispatchHotkey(QKeyCombination(Qt::Key_F1)); // F1 while the message is still up: nothing
    QCOMPARE(state.currentType, u"抢答题"_s);
    // Until messageAnswered is called, dispatch keeps ignoring hotkeys, as the F1 just before
    // shows.
    screen.messageAnswered();
    screen.dispatchHotkey(QKeyCombination(Qt::Key_F1)); // F1 after the message: runs
    QCOMPARE(state.currentType, u"必答题"_s);
    // One 必答题 was added and none drawn, so the count is 1.
    QCOMPARE(screen.screen().countLine, u"题库中还有1道该未抽过的该类型题"_s);
}

void TestHotkeyDispatch::refusedCombinationsAreNamedOnceAtStart_data()
{
    QTest::addColumn<QStringList>("refusedKeys");
    QTest::addColumn<bool>("databaseSound");
    QTest::addColumn<QStringList>("messages");

    const QString database = u"message:错误:数据库坏了"_s;
    // The expected text for refused keys; several keys are joined by 、 into this one message, as
    // the third row shows.
    const auto refused = [](const QString &keys) -> QString {
        return u"message:错误:以下组合键已被其他程序占用，在本程序中不起作用："_s + keys
            + u"。\n其余组合键和窗口上的按钮照常可用。"_s;
    };
    QTest::newRow("all registered") << QStringList {} << true << QStringList {};
    QTest::newRow("Ctrl+C held elsewhere")
        << QStringList { u"Ctrl+C"_s } << true << QStringList { refused(u"Ctrl+C"_s) };
    QTest::newRow("several, in one message") << QStringList { u"Ctrl+1"_s, u"F5"_s, u"Ctrl+X"_s } << true
                                             << QStringList { refused(u"Ctrl+1、F5、Ctrl+X"_s) };
    // A failed database outcome is reported first, in its own message, before the refused keys.
    QTest::newRow("database first, then the keys")
        << QStringList { u"F1"_s } << false << QStringList { database, refused(u"F1"_s) };
    QTest::newRow("database alone") << QStringList {} << false << QStringList { database };
}

// What the start found is said once the window is up: the database's fault,
// then one message naming every combination another program holds.
void TestHotkeyDispatch::refusedCombinationsAreNamedOnceAtStart()
{
    QFETCH(QStringList, refusedKeys);
    QFETCH(bool, databaseSound);
    QFETCH(QStringList, messages);

    ContestState state;
    DbConnection connection;
    // The connection is never opened; reportStartProblems receives the database outcome directly.
    ContestScreen screen(state, connection);
    ScreenTrace trace(screen);
    screen.reportStartProblems(databaseSound ? Outcome::success() : Outcome::failure(u"数据库坏了"_s), refusedKeys);
    // Only message entries are compared, so anything else the report records does not matter; an
    // empty list means no message was requested.
    QCOMPARE(trace.entries.filter(u"message:"_s), messages);
}

// Starts a QCoreApplication rather than a widget application.
QTEST_GUILESS_MAIN(TestHotkeyDispatch)
#include "tst_hotkeydispatch.moc"
