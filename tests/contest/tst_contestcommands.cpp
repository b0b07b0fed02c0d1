/*
 * Checks each contest command in isolation. A data row gives a screen to start from, a contest
 * state, one command name, and the exact screen, state and ScreenTrace entries expected after it.
 * init builds a ten-row bank before every row; its types, values and drawn flags decide every
 * count line and which question a draw takes. The random pick is fixed to the first candidate, so
 * draws follow bank order. Drawn ids come from the bank, so expected rows use a placeholder id
 * that is looked up after the command.
 */
#include "ContestScreen.h"
#include "DbConnection.h"
#include "MainConnection.h"
#include "ScreenTrace.h"
#include "TempContest.h"

#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

// Declared so the screen and state structs can be QTest data columns.
Q_DECLARE_METATYPE(ContestScreenState)
Q_DECLARE_METATYPE(ContestState)

namespace {

const QString compulsoryLine = u"当前题型为必答题，回答正确加分，回答错误不加分不扣分。"_s;
const QString buzzerLine = u"当前题型为抢答题，回答正确加分，回答错误扣分。"_s;
const QString riskLine = u"当前题型为风险题，回答正确加分，回答错误扣分。"_s;
// The trace form of the "none left" message, with the title 错误 that ContestScreen sends.
const QString noneLeft = u"message:错误:无未抽过的该类型题，请添加！"_s;

// A drawnQuestion id to be replaced by the 编号 of the bank row with that 题目.
constexpr qint64 idFromBank = -1;

QString countLine(int n)
{
    return u"题库中还有"_s + QString::number(n) + u"道该未抽过的该类型题"_s;
}

QString traceScreen(const QString &countLine)
{
    return u"screen:"_s + countLine;
}

// A question on screen with its answer shown and its countdown running.
ContestScreenState questionShown()
{
    // A question with its answer up and the countdown running at 17. Commands that stop or hide
    // something change only the fields they touch from this base.
    ContestScreenState s;
    s.typeLine = compulsoryLine;
    s.countLine = countLine(5);
    s.questionText = u"旧题"_s;
    s.answerText = u"旧答案"_s;
    s.answerTextVisible = true;
    s.answerCardVisible = true;
    s.countdownText = u"17"_s;
    s.countdownInterval = 1000;
    return s;
}

// 风险题 chosen: the three badges shown over the hidden question.
ContestScreenState badgesShown()
{
    // The badges screen keeps the old question text but hides it, so rows can check that a later
    // command leaves it hidden or shows it.
    ContestScreenState s;
    s.typeLine = riskLine;
    s.countLine = countLine(5);
    s.questionText = u"旧题"_s;
    s.questionVisible = false;
    s.answerText = u"旧答案"_s;
    s.badgeVisible = { true, true, true };
    return s;
}

// The drawn question is the old one, id 99, matching the texts of the prepared screens. Rows that
// do not draw can then check it is left as it was.
ContestState contestState(const QString &type, int value)
{
    ContestState s;
    s.currentType = type;
    s.currentValue = value;
    s.drawnQuestion = Question { 99, {}, u"旧题"_s, u"旧答案"_s, u"17"_s, {}, {} };
    return s;
}

Question drawnFromBank(
    const QString &type, const QString &text, const QString &answer, const QString &timeLimit, const QString &value)
{
    // The drawn flag is left empty in the expected question; only the id is filled in later.
    return Question { idFromBank, type, text, answer, timeLimit, value, {} };
}

} // namespace

// Each contest command from a prepared screen: the whole screen and state it
// leaves, and what it tells the window on the way.
class TestContestCommands : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void commandLeavesScreen_data();
    void commandLeavesScreen();

private:
    void runNamed(ContestScreen &screen, const QString &command);
    qint64 idOf(const QString &text) const;

    std::unique_ptr<TempContest> m_contest;
};

void TestContestCommands::init()
{
    m_contest = std::make_unique<TempContest>();
    QVERIFY2(m_contest->isValid(), qPrintable(m_contest->error()));
    // Undrawn: 必答题 2, 抢答题 0, 风险题 5 of which value 10: 1, 20: 3, 30: 0.
    m_contest->addQuestion(u"必答题"_s, u"必答一"_s, u"答案一"_s, u"30"_s, u"10"_s, u"0"_s);
    m_contest->addQuestion(u"必答题"_s, u"必答旧"_s, u"答案旧"_s, u"30"_s, u"10"_s, u"1"_s);
    m_contest->addQuestion(u"必答题"_s, u"必答二"_s, u"答案二"_s, u"45"_s, u"10"_s, u"0"_s);
    // An empty drawn flag is not "0", so this row is left out of the two undrawn 必答题 counted in
    // the comment above.
    m_contest->addQuestion(u"必答题"_s, u"必答无标记"_s, u"答案"_s, u"30"_s, u"10"_s, u""_s);
    m_contest->addQuestion(u"抢答题"_s, u"抢答旧"_s, u"答案"_s, u"30"_s, u"10"_s, u"1"_s);
    m_contest->addQuestion(u"风险题"_s, u"风险十"_s, u"答案十"_s, u"20"_s, u"10"_s, u"0"_s);
    m_contest->addQuestion(u"风险题"_s, u"风险二十甲"_s, u"答案甲"_s, u"60"_s, u"20"_s, u"0"_s);
    m_contest->addQuestion(u"风险题"_s, u"风险二十乙"_s, u"答案乙"_s, u"60"_s, u"20"_s, u"0"_s);
    // The value "20 " carries a trailing blank. It is counted among the five 风险题 but not among the
    // three of value 20.
    m_contest->addQuestion(u"风险题"_s, u"风险带空格"_s, u"答案"_s, u"60"_s, u"20 "_s, u"0"_s);
    m_contest->addQuestion(u"风险题"_s, u"风险二十丙"_s, u"答案丙"_s, u"60"_s, u"20"_s, u"0"_s);
}

// Called after each row, so every row gets its own bank from init.
void TestContestCommands::cleanup()
{
    m_contest.reset();
}

// Maps the table's command names to ContestScreen calls; "10", "20" and "30" become
// selectRiskValue with that number.
void TestContestCommands::runNamed(ContestScreen &screen, const QString &command)
{
    if (command == u"必答题")
        screen.selectQuestionType(u"必答题"_s);
    else if (command == u"抢答题")
        screen.selectQuestionType(u"抢答题"_s);
    else if (command == u"风险题")
        screen.selectRiskType();
    else if (command == u"10" || command == u"20" || command == u"30")
        screen.selectRiskValue(command.toInt());
    else if (command == u"draw")
        screen.drawQuestion();
    else if (command == u"toggle")
        screen.toggleAnswer();
    else if (command == u"start")
        screen.startCountdown();
    else if (command == u"tick")
        screen.countdownTick();
    else
        QFAIL("unknown command in the test table");
}

// Takes the first bank row with that question text; 0 when none matches.
qint64 TestContestCommands::idOf(const QString &text) const
{
    for (const Question &q : m_contest->questions()) {
        if (q.text == text)
            return q.id;
    }
    return 0;
}

void TestContestCommands::commandLeavesScreen_data()
{
    QTest::addColumn<ContestScreenState>("before");
    QTest::addColumn<ContestState>("stateBefore");
    QTest::addColumn<QString>("command");
    QTest::addColumn<ContestScreenState>("after");
    QTest::addColumn<ContestState>("stateAfter");
    QTest::addColumn<QStringList>("trace");

    // A default-constructed screen, standing for the window's first screen.
    const ContestScreenState first;
    // No type and value 0, but still holding the old drawn question.
    const ContestState empty = contestState({}, 0);
    const ContestState compulsory = contestState(u"必答题"_s, 30);
    const ContestState buzzer = contestState(u"抢答题"_s, 0);
    const ContestState risk20 = contestState(u"风险题"_s, 20);

    // Type and value selection.
    {
        // Choosing 必答题 clears the question, hides the answer and stops the countdown at "0". The
        // count becomes the 2 undrawn 必答题, and only the state's type changes, so value 20 stays.
        ContestScreenState after = questionShown();
        after.typeLine = compulsoryLine;
        after.countLine = countLine(2);
        after.questionText.clear();
        after.answerTextVisible = false;
        after.answerCardVisible = false;
        after.countdownText = u"0"_s;
        after.countdownInterval = 0;
        ContestState state = risk20;
        state.currentType = u"必答题"_s;
        QTest::newRow("必答题 clears a shown question") << questionShown() << risk20 << u"必答题"_s << after << state
                                                        << QStringList { u"timer:0"_s, traceScreen(countLine(2)) };
    }
    {
        // The badges are cleared, but questionVisible stays false from the start screen; the value
        // stays 0.
        ContestScreenState after = badgesShown();
        after.typeLine = compulsoryLine;
        after.countLine = countLine(2);
        after.questionText.clear();
        after.badgeVisible = { false, false, false };
        QTest::newRow("必答题 keeps a hidden question hidden")
            << badgesShown() << empty << u"必答题"_s << after << contestState(u"必答题"_s, 0)
            << QStringList { u"timer:0"_s, traceScreen(countLine(2)) };
    }
    {
        // No undrawn 抢答题 gives an empty count line. The trace shows the screen, then the message,
        // then the screen again, and the type is still set with value 30 kept.
        ContestScreenState after = questionShown();
        after.typeLine = buzzerLine;
        after.countLine.clear();
        after.questionText.clear();
        after.answerTextVisible = false;
        after.answerCardVisible = false;
        after.countdownText = u"0"_s;
        after.countdownInterval = 0;
        QTest::newRow("抢答题 with none left empties the count line")
            << questionShown() << compulsory << u"抢答题"_s << after << contestState(u"抢答题"_s, 30)
            << QStringList { u"timer:0"_s, traceScreen({}), noneLeft, traceScreen({}) };
    }
    {
        // 风险题 alone counts all five 风险题 and shows the three badges. It leaves the contest state
        // unchanged, since the type is only set once a value is chosen.
        ContestScreenState after = questionShown();
        after.typeLine = riskLine;
        after.countLine = countLine(5);
        after.questionVisible = false;
        after.answerTextVisible = false;
        after.answerCardVisible = false;
        after.badgeVisible = { true, true, true };
        after.countdownText = u"0"_s;
        after.countdownInterval = 0;
        QTest::newRow("风险题 counts every value, state unchanged")
            << questionShown() << compulsory << u"风险题"_s << after << compulsory
            << QStringList { u"timer:0"_s, traceScreen(countLine(5)) };
    }
    {
        // Value 10 counts its 1 undrawn row and shows only the first badge; the state becomes 风险题
        // with 10.
        ContestScreenState after = first;
        after.countLine = countLine(1);
        after.questionVisible = false;
        after.badgeVisible = { true, false, false };
        QTest::newRow("value 10 on the first screen")
            << first << empty << u"10"_s << after << contestState(u"风险题"_s, 10)
            << QStringList { u"timer:0"_s, traceScreen(countLine(1)) };
    }
    {
        // Value 20 counts 3, because the "20 " row is not included. It shows the middle badge and
        // stops the running countdown.
        ContestScreenState after = questionShown();
        after.countLine = countLine(3);
        after.questionVisible = false;
        after.answerTextVisible = false;
        after.answerCardVisible = false;
        after.badgeVisible = { false, true, false };
        after.countdownText = u"0"_s;
        after.countdownInterval = 0;
        QTest::newRow("value 20 hides a shown answer")
            << questionShown() << compulsory << u"20"_s << after << contestState(u"风险题"_s, 20)
            << QStringList { u"timer:0"_s, traceScreen(countLine(3)) };
    }
    {
        // Value 30 has no rows, yet the badge and state still change; the count line is emptied
        // and the message follows.
        ContestScreenState after = badgesShown();
        after.countLine.clear();
        after.badgeVisible = { false, false, true };
        QTest::newRow("value 30 with none left still takes effect")
            << badgesShown() << empty << u"30"_s << after << contestState(u"风险题"_s, 30)
            << QStringList { u"timer:0"_s, traceScreen({}), noneLeft, traceScreen({}) };
    }

    // The draw.
    {
        // With the pick fixed at 0, the draw takes the first undrawn 必答题, 必答一, and the count goes
        // from 2 to 1. The countdown text becomes its time limit of 30 and stays standing, with
        // the answer hidden.
        ContestScreenState after = questionShown();
        after.countLine = countLine(1);
        after.questionText = u"必答一"_s;
        after.answerText = u"答案一"_s;
        after.answerTextVisible = false;
        after.answerCardVisible = false;
        after.countdownText = u"30"_s;
        after.countdownInterval = 0;
        ContestState state = compulsory;
        state.drawnQuestion = drawnFromBank(u"必答题"_s, u"必答一"_s, u"答案一"_s, u"30"_s, u"10"_s);
        QTest::newRow("draw over a shown answer and a running countdown")
            << questionShown() << compulsory << u"draw"_s << after << state
            << QStringList { u"timer:0"_s, traceScreen(countLine(1)) };
    }
    {
        // The first undrawn row of value 20 is 风险二十甲. Drawing it shows the question, clears the
        // badges, sets 60 and lowers the count from 3 to 2.
        ContestScreenState before = badgesShown();
        before.badgeVisible = { false, true, false };
        ContestScreenState after = before;
        after.countLine = countLine(2);
        after.questionText = u"风险二十甲"_s;
        after.questionVisible = true;
        after.answerText = u"答案甲"_s;
        after.badgeVisible = { false, false, false };
        after.countdownText = u"60"_s;
        ContestState state = risk20;
        state.drawnQuestion = drawnFromBank(u"风险题"_s, u"风险二十甲"_s, u"答案甲"_s, u"60"_s, u"20"_s);
        QTest::newRow("draw value 20 shows the hidden question")
            << before << risk20 << u"draw"_s << after << state
            << QStringList { u"timer:0"_s, traceScreen(countLine(2)) };
    }
    {
        // 风险题 chosen after 必答题 without a value: the type is still 必答题.
        ContestScreenState after = badgesShown();
        after.countLine = countLine(1);
        after.questionText = u"必答一"_s;
        after.questionVisible = true;
        after.answerText = u"答案一"_s;
        after.badgeVisible = { false, false, false };
        after.countdownText = u"30"_s;
        ContestState state = compulsory;
        state.drawnQuestion = drawnFromBank(u"必答题"_s, u"必答一"_s, u"答案一"_s, u"30"_s, u"10"_s);
        QTest::newRow("draw after 风险题 without a value draws 必答题")
            << badgesShown() << compulsory << u"draw"_s << after << state
            << QStringList { u"timer:0"_s, traceScreen(countLine(1)) };
    }
    {
        // With nothing left, the old question text and "17" stay, but the countdown stops and the
        // answer is hidden. Unlike a type choice, only one screen entry comes before the message.
        ContestScreenState after = questionShown();
        after.answerTextVisible = false;
        after.answerCardVisible = false;
        after.countdownInterval = 0;
        QTest::newRow("draw with none left keeps the old question")
            << questionShown() << buzzer << u"draw"_s << after << buzzer
            << QStringList { u"timer:0"_s, traceScreen(countLine(5)), noneLeft };
    }
    {
        // Without a type the draw changes nothing on screen or in state, and still sends the
        // message.
        QTest::newRow("draw before any type finds nothing")
            << first << empty << u"draw"_s << first << empty << QStringList { u"timer:0"_s, traceScreen({}), noneLeft };
    }

    // The answer and the countdown.
    {
        // Toggle only changes the screen, so no timer entry appears in the trace.
        ContestScreenState after = first;
        after.answerCardVisible = true;
        after.answerTextVisible = true;
        QTest::newRow("toggle before any draw shows an empty answer")
            << first << empty << u"toggle"_s << after << empty << QStringList { traceScreen({}) };
    }
    {
        ContestScreenState after = questionShown();
        after.answerCardVisible = false;
        after.answerTextVisible = false;
        QTest::newRow("toggle hides the answer, the countdown runs on")
            << questionShown() << compulsory << u"toggle"_s << after << compulsory
            << QStringList { traceScreen(countLine(5)) };
    }
    {
        // Showing the answer over the badges hides all three.
        ContestScreenState after = badgesShown();
        after.badgeVisible = { false, false, false };
        after.answerCardVisible = true;
        after.answerTextVisible = true;
        QTest::newRow("toggle hides the badges")
            << badgesShown() << empty << u"toggle"_s << after << empty << QStringList { traceScreen(countLine(5)) };
    }
    {
        // Start sets the interval to 1000 and emits it; the text stays 17.
        ContestScreenState before = questionShown();
        before.countdownInterval = 0;
        QTest::newRow("start runs a standing countdown")
            << before << compulsory << u"start"_s << questionShown() << compulsory
            << QStringList { u"timer:1000"_s, traceScreen(countLine(5)) };
    }
    {
        // Start while running emits 1000 again, which restarts the current second.
        QTest::newRow("start while running starts the second over")
            << questionShown() << compulsory << u"start"_s << questionShown() << compulsory
            << QStringList { u"timer:1000"_s, traceScreen(countLine(5)) };
    }
    {
        // On the first screen, start emits a timer of 0 and leaves the screen as it was.
        QTest::newRow("start on 0 stays still")
            << first << empty << u"start"_s << first << empty << QStringList { u"timer:0"_s, traceScreen({}) };
    }
    {
        // A tick lowers 17 to 16; the countdown keeps running, so no timer entry is recorded.
        ContestScreenState after = questionShown();
        after.countdownText = u"16"_s;
        QTest::newRow("tick counts one down") << questionShown() << compulsory << u"tick"_s << after << compulsory
                                              << QStringList { traceScreen(countLine(5)) };
    }
}

void TestContestCommands::commandLeavesScreen()
{
    QFETCH(ContestScreenState, before);
    QFETCH(ContestState, stateBefore);
    QFETCH(QString, command);
    QFETCH(ContestScreenState, after);
    QFETCH(ContestState, stateAfter);
    QFETCH(QStringList, trace);

    ContestState state = stateBefore;
    DbConnection connection;
    QVERIFY(MainConnection::open(connection, m_contest->folder()));
    ContestScreen screen(state, connection);
    // Every draw picks the first candidate, which keeps the expected question fixed.
    screen.setRandomPick([](int) { return 0; });
    screen.setScreen(before);
    // The trace is attached after setScreen so it records only what the command itself emits.
    ScreenTrace recorded(screen);

    runNamed(screen, command);

    // Compared field by field, so a failing row names the field that differs.
    const ContestScreenState &s = screen.screen();
    QCOMPARE(s.typeLine, after.typeLine);
    QCOMPARE(s.countLine, after.countLine);
    QCOMPARE(s.questionText, after.questionText);
    QCOMPARE(s.questionVisible, after.questionVisible);
    QCOMPARE(s.answerText, after.answerText);
    QCOMPARE(s.answerTextVisible, after.answerTextVisible);
    QCOMPARE(s.answerCardVisible, after.answerCardVisible);
    QCOMPARE(s.badgeVisible, after.badgeVisible);
    QCOMPARE(s.countdownText, after.countdownText);
    QCOMPARE(s.countdownInterval, after.countdownInterval);

    // The placeholder id is replaced with the bank's id for that text before the drawn questions
    // are compared.
    if (stateAfter.drawnQuestion.id == idFromBank)
        stateAfter.drawnQuestion.id = idOf(stateAfter.drawnQuestion.text);
    QCOMPARE(state.currentType, stateAfter.currentType);
    QCOMPARE(state.currentValue, stateAfter.currentValue);
    QCOMPARE(state.drawnQuestion, stateAfter.drawnQuestion);

    QCOMPARE(recorded.entries, trace);
}

QTEST_GUILESS_MAIN(TestContestCommands)
#include "tst_contestcommands.moc"
