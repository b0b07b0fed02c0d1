#include "ContestScreen.h"
#include "ScreenTrace.h"
#include "TempContest.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

using Ids = std::array<int, 10>;

constexpr Ids registered { 101, 102, 103, 104, 105, 106, 107, 108, 109, 110 };

QString countedScreen(int n)
{
    return u"screen:题库中还有"_s + QString::number(n) + u"道该未抽过的该类型题"_s;
}

Ids sharedId(std::initializer_list<int> rows, int id)
{
    Ids ids = registered;
    for (const int row : rows)
        ids[size_t(row - 1)] = id;
    return ids;
}

} // namespace

Q_DECLARE_METATYPE(Ids)

// Every row of the hotkey table whose stored id matches runs its command, in
// the rows' dispatch order. The bank's counts tell the commands apart in the
// trace: value 10, 20, 30 count 1, 2, 3; 风险题 6; 抢答题 5; 必答题 8 (7 after a draw).
class TestHotkeyDispatch : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void matchingRowsRunInDispatchOrder_data();
    void matchingRowsRunInDispatchOrder();
    void hotkeysWaitForAnOpenMessage();
    void refusedCombinationsAreNamedOnceAtStart_data();
    void refusedCombinationsAreNamedOnceAtStart();
};

void TestHotkeyDispatch::matchingRowsRunInDispatchOrder_data()
{
    QTest::addColumn<Ids>("ids");
    QTest::addColumn<int>("pressed");
    QTest::addColumn<QStringList>("trace");

    const QString stop = u"timer:0"_s;
    const QString unchanged = u"screen:start"_s;

    QTest::newRow("row 1 value 10") << registered << 101 << QStringList { stop, countedScreen(1) };
    QTest::newRow("row 2 value 20") << registered << 102 << QStringList { stop, countedScreen(2) };
    QTest::newRow("row 3 value 30") << registered << 103 << QStringList { stop, countedScreen(3) };
    QTest::newRow("row 4 draw") << registered << 104 << QStringList { stop, countedScreen(7) };
    QTest::newRow("row 5 cover") << registered << 105 << QStringList { u"cover"_s };
    QTest::newRow("row 6 toggle") << registered << 106 << QStringList { unchanged };
    QTest::newRow("row 7 必答题") << registered << 107 << QStringList { stop, countedScreen(8) };
    QTest::newRow("row 8 抢答题") << registered << 108 << QStringList { stop, countedScreen(5) };
    QTest::newRow("row 9 风险题") << registered << 109 << QStringList { stop, countedScreen(6) };
    QTest::newRow("row 10 start") << registered << 110 << QStringList { u"timer:1000"_s, unchanged };

    // Row 7 comes before row 6: the type is chosen first, then the answer shown.
    QTest::newRow("rows 6 and 7 share an id")
        << sharedId({ 6, 7 }, 500) << 500 << QStringList { stop, countedScreen(8), countedScreen(8) };
    QTest::newRow("rows 5, 6, 7 share an id")
        << sharedId({ 5, 6, 7 }, 500) << 500 << QStringList { u"cover"_s, stop, countedScreen(8), countedScreen(8) };
    // The draw after value 30 takes a value-30 question (3 left 2, and 风险题
    // then counts 5); the start after 风险题 finds "0" and stands still.
    QTest::newRow("all rows share an id")
        << sharedId({ 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 }, 500) << 500
        << QStringList { stop, countedScreen(1), stop, countedScreen(2), stop, countedScreen(3), stop, countedScreen(2),
               u"cover"_s, stop, countedScreen(8), countedScreen(8), stop, countedScreen(5), stop, countedScreen(5),
               stop, countedScreen(5) };

    QTest::newRow("unknown id") << registered << 999 << QStringList {};
    QTest::newRow("id 0 with unregistered rows") << sharedId({ 4, 5 }, 0) << 0 << QStringList {};
}

void TestHotkeyDispatch::matchingRowsRunInDispatchOrder()
{
    QFETCH(Ids, ids);
    QFETCH(int, pressed);
    QFETCH(QStringList, trace);

    TempContest contest;
    QVERIFY2(contest.isValid(), qPrintable(contest.error()));
    for (int i = 0; i < 8; ++i)
        contest.addQuestion(u"必答题"_s, u"必答%1"_s.arg(i));
    for (int i = 0; i < 5; ++i)
        contest.addQuestion(u"抢答题"_s, u"抢答%1"_s.arg(i));
    for (const int value : { 10, 20, 30 }) {
        for (int i = 0; i < value / 10; ++i)
            contest.addQuestion(u"风险题"_s, u"风险%1"_s.arg(value), u"答案"_s, u"30"_s, QString::number(value));
    }

    ContestState state;
    state.currentType = u"必答题"_s;
    state.hotkeyIds = ids;
    ContestScreen screen(state);
    QVERIFY(screen.openDatabase(contest.folder()));
    ContestScreenState prepared;
    prepared.countLine = u"start"_s;
    prepared.countdownText = u"30"_s;
    screen.setScreen(prepared);
    ScreenTrace recorded(screen);

    screen.dispatchHotkey(pressed, 7);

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
    state.hotkeyIds = registered;
    ContestScreen screen(state);
    QVERIFY(screen.openDatabase(contest.folder()));
    int messages = 0;
    connect(&screen, &ContestScreen::messageRequested, this, [&] {
        ++messages;
        screen.dispatchHotkey(107, 0); // F1 pressed while the box is up
    });

    screen.dispatchHotkey(108, 0); // F2: no 抢答题 in the bank, so a message
    QCOMPARE(messages, 1);
    QCOMPARE(state.currentType, u"抢答题"_s);
    QCOMPARE(screen.screen().typeLine, u"当前题型为抢答题，回答正确加分，回答错误扣分。"_s);
    QCOMPARE(screen.screen().countLine, QString());

    screen.dispatchHotkey(107, 0); // F1 while the message is still up: nothing
    QCOMPARE(state.currentType, u"抢答题"_s);
    screen.messageAnswered();
    screen.dispatchHotkey(107, 0); // F1 after the message: runs
    QCOMPARE(state.currentType, u"必答题"_s);
    QCOMPARE(screen.screen().countLine, u"题库中还有1道该未抽过的该类型题"_s);
}

void TestHotkeyDispatch::refusedCombinationsAreNamedOnceAtStart_data()
{
    QTest::addColumn<Ids>("ids");
    QTest::addColumn<bool>("databaseSound");
    QTest::addColumn<QStringList>("messages");

    const QString database = u"message:错误:数据库坏了"_s;
    const auto refused = [](const QString &keys) -> QString {
        return u"message:错误:以下组合键已被其他程序占用，在本程序中不起作用："_s + keys
            + u"。\n其余组合键和窗口上的按钮照常可用。"_s;
    };
    QTest::newRow("all registered") << registered << true << QStringList {};
    QTest::newRow("Ctrl+C held elsewhere") << sharedId({ 4 }, 0) << true << QStringList { refused(u"Ctrl+C"_s) };
    QTest::newRow("several, in table order")
        << sharedId({ 10, 5, 1 }, 0) << true << QStringList { refused(u"Ctrl+1、F5、Ctrl+X"_s) };
    QTest::newRow("database first, then the keys")
        << sharedId({ 7 }, 0) << false << QStringList { database, refused(u"F1"_s) };
    QTest::newRow("database alone") << registered << false << QStringList { database };
}

// What the start found is said once the window is up: the database's fault,
// then one message naming every combination another program holds.
void TestHotkeyDispatch::refusedCombinationsAreNamedOnceAtStart()
{
    QFETCH(Ids, ids);
    QFETCH(bool, databaseSound);
    QFETCH(QStringList, messages);

    ContestState state;
    state.hotkeyIds = ids;
    ContestScreen screen(state);
    ScreenTrace trace(screen);
    screen.reportStartProblems(databaseSound ? Outcome::success() : Outcome::failure(u"数据库坏了"_s));
    QCOMPARE(trace.entries.filter(u"message:"_s), messages);
}

QTEST_GUILESS_MAIN(TestHotkeyDispatch)
#include "tst_hotkeydispatch.moc"
