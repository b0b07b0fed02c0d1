/*
 * Tests the presentation clicker in two layers: clickerKey maps a key and its modifiers to a
 * ClickerKey, and ContestScreen::pressClickerKey moves the screen on from a given phase. init
 * builds a fresh bank of three 必答题 with a time limit of 2 and opens a connection to its folder. It
 * then puts a ContestScreen over m_state and collects every messageRequested text into m_messages.
 * Tests set a screen, press keys, and check the resulting phase, the number of drawn rows read
 * back through drawnCount, cover requests and messages.
 */
#include "ClickerStep.h"
#include "ContestScreen.h"
#include "DbConnection.h"
#include "MainConnection.h"
#include "QuestionKinds.h"
#include "TempContest.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

// The metatype declarations let these enums travel through QTest data columns and QFETCH.
Q_DECLARE_METATYPE(ClickerKey)
Q_DECLARE_METATYPE(QuestionPhase)

namespace {

// The screens the clicker meets, as the commands leave them.
ContestScreenState screenWith(const QString &question, const QString &countdown, int interval, bool answer)
{
    // Answer card and answer text are always set together here. A countdown interval of 1000
    // stands for a running countdown and 0 for a standing one.
    ContestScreenState s;
    s.questionText = question;
    s.answerText = u"答案"_s;
    s.countdownText = countdown;
    s.countdownInterval = interval;
    s.answerCardVisible = answer;
    s.answerTextVisible = answer;
    return s;
}

} // namespace

// The presentation clicker: which keys are its own, and what each does on
// the contest screen as it stands, run on a bank of three 必答题.
class TestClickerStep : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QTest calls init before each test function and before each data row, so every row starts
    // with an undrawn bank and no messages.
    void init();
    void keysOfTheClicker_data();
    void keysOfTheClicker();
    void stepFromEachState_data();
    void stepFromEachState();
    void wholeQuestionWithOneKey();
    void nextWithoutTypeAsksAsTheDrawDoes();

private:
    int drawnCount() const;

    // Held by pointer so init can replace the whole contest folder for each row.
    std::unique_ptr<TempContest> m_contest;
    ContestState m_state;
    DbConnection m_connection;
    std::unique_ptr<ContestScreen> m_screen;
    QStringList m_messages;
};

void TestClickerStep::init()
{
    m_contest = std::make_unique<TempContest>();
    QVERIFY(m_contest->isValid());
    for (const QString &n : { u"一"_s, u"二"_s, u"三"_s })
        m_contest->addQuestion(QuestionKinds::compulsory, u"第"_s + n + u"题"_s, u"答案"_s + n, u"2"_s);
    // Reset so a type cleared or a question drawn by an earlier row does not carry over.
    m_state = ContestState {};
    m_state.currentType = QuestionKinds::compulsory;
    QVERIFY(MainConnection::open(m_connection, m_contest->folder()));
    m_screen = std::make_unique<ContestScreen>(m_state, m_connection);
    m_messages.clear();
    // Tests that expect silence assert m_messages is empty; the last test compares the exact
    // texts.
    connect(m_screen.get(), &ContestScreen::messageRequested, this,
        [this](const QString &, const QString &text) { m_messages << text; });
}

// Only a drawn flag of exactly "1" counts as drawn, so the result is how many bank rows the
// clicker's draws have marked.
int TestClickerStep::drawnCount() const
{
    int n = 0;
    for (const Question &q : m_contest->questions())
        n += q.drawnFlag == u"1"_s;
    return n;
}

// Key and modifiers travel as plain ints and are cast back to Qt::KeyboardModifiers in the test.
void TestClickerStep::keysOfTheClicker_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<ClickerKey>("clicker");

    QTest::newRow("PageDown") << int(Qt::Key_PageDown) << 0 << ClickerKey::Next;
    QTest::newRow("Right") << int(Qt::Key_Right) << 0 << ClickerKey::Next;
    QTest::newRow("Space") << int(Qt::Key_Space) << 0 << ClickerKey::Next;
    QTest::newRow("PageUp") << int(Qt::Key_PageUp) << 0 << ClickerKey::HideAnswer;
    QTest::newRow("Left") << int(Qt::Key_Left) << 0 << ClickerKey::HideAnswer;
    QTest::newRow("b") << int(Qt::Key_B) << 0 << ClickerKey::Blank;
    // Shift does not stop B from being the blank key, while Ctrl or Alt make a key no clicker key
    // at all.
    QTest::newRow("B with Shift") << int(Qt::Key_B) << int(Qt::ShiftModifier) << ClickerKey::Blank;
    QTest::newRow(".") << int(Qt::Key_Period) << 0 << ClickerKey::Blank;
    QTest::newRow("Ctrl+B is no clicker key") << int(Qt::Key_B) << int(Qt::ControlModifier) << ClickerKey::None;
    QTest::newRow("Alt+Right is no clicker key") << int(Qt::Key_Right) << int(Qt::AltModifier) << ClickerKey::None;
    QTest::newRow("Return") << int(Qt::Key_Return) << 0 << ClickerKey::None;
    QTest::newRow("F5 stays the hotkey's") << int(Qt::Key_F5) << 0 << ClickerKey::None;
}

void TestClickerStep::keysOfTheClicker()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(ClickerKey, clicker);
    QCOMPARE(clickerKey(key, Qt::KeyboardModifiers(modifiers)), clicker);
}

// Each row gives a start screen, the key pressed, and the phase, drawn-row count and cover request
// expected afterwards.
void TestClickerStep::stepFromEachState_data()
{
    QTest::addColumn<ContestScreenState>("start");
    QTest::addColumn<ClickerKey>("key");
    QTest::addColumn<QuestionPhase>("phase");
    QTest::addColumn<int>("drawn");
    QTest::addColumn<bool>("cover");

    // These start screens differ in how the phase is read: empty has no question text; shown has
    // "30" standing; running has interval 1000; ranOut is "0" standing; answered has the answer
    // up.
    const ContestScreenState empty = screenWith({}, u"0"_s, 0, false);
    const ContestScreenState shown = screenWith(u"第九题"_s, u"30"_s, 0, false);
    const ContestScreenState running = screenWith(u"第九题"_s, u"12"_s, 1000, false);
    const ContestScreenState ranOut = screenWith(u"第九题"_s, u"0"_s, 0, false);
    const ContestScreenState answered = screenWith(u"第九题"_s, u"0"_s, 0, true);
    // Same as shown but with the question hidden, as when 风险题 is chosen; Next treats it like an
    // empty screen and draws.
    ContestScreenState riskChosen = shown;
    riskChosen.questionVisible = false;

    using P = QuestionPhase;
    QTest::newRow("nothing drawn, next: draws") << empty << ClickerKey::Next << P::Shown << 1 << false;
    QTest::newRow("shown, next: countdown runs") << shown << ClickerKey::Next << P::Timed << 0 << false;
    QTest::newRow("running, next: answer") << running << ClickerKey::Next << P::AnswerShown << 0 << false;
    QTest::newRow("ran out, next: answer") << ranOut << ClickerKey::Next << P::AnswerShown << 0 << false;
    QTest::newRow("answer up, next: the next question") << answered << ClickerKey::Next << P::Shown << 1 << false;
    QTest::newRow("question hidden by 风险题, next: draws") << riskChosen << ClickerKey::Next << P::Shown << 1 << false;
    QTest::newRow("answer up, back: hidden") << answered << ClickerKey::HideAnswer << P::Timed << 0 << false;
    QTest::newRow("answer hidden, back: nothing") << shown << ClickerKey::HideAnswer << P::Shown << 0 << false;
    QTest::newRow("nothing drawn, back: nothing") << empty << ClickerKey::HideAnswer << P::NoQuestion << 0 << false;
    // Blank only requests a cover; the phase stays, so a running countdown or a shown answer is
    // kept.
    QTest::newRow("running, blank: cover") << running << ClickerKey::Blank << P::Timed << 0 << true;
    QTest::newRow("answer up, blank: cover, answer stays")
        << answered << ClickerKey::Blank << P::AnswerShown << 0 << true;
    QTest::newRow("other key: nothing") << shown << ClickerKey::None << P::Shown << 0 << false;
}

void TestClickerStep::stepFromEachState()
{
    QFETCH(ContestScreenState, start);
    QFETCH(ClickerKey, key);
    QFETCH(QuestionPhase, phase);
    QFETCH(int, drawn);
    QFETCH(bool, cover);

    // The spy is made before setScreen so any cover request during the row is counted.
    QSignalSpy covers(m_screen.get(), &ContestScreen::coverScreenRequested);
    m_screen->setScreen(start);
    // Checks first that setScreen took the start screen as given, so the later phase is due to the
    // key alone.
    QCOMPARE(questionPhase(m_screen->screen()), questionPhase(start));
    m_screen->pressClickerKey(key);
    QCOMPARE(questionPhase(m_screen->screen()), phase);
    QCOMPARE(drawnCount(), drawn);
    // Exactly one cover request for Blank, none for any other key.
    QCOMPARE(covers.size(), cover ? 1 : 0);
    QVERIFY(m_messages.isEmpty());
}

// With a time limit of "2", two ticks bring the countdown to "0" without waiting for a real timer.
void TestClickerStep::wholeQuestionWithOneKey()
{
    using P = QuestionPhase;
    auto next = [this] { m_screen->pressClickerKey(ClickerKey::Next); };

    next(); // draw
    QCOMPARE(questionPhase(m_screen->screen()), P::Shown);
    QCOMPARE(m_screen->screen().countdownText, u"2"_s);
    const QString first = m_screen->screen().questionText;
    next(); // countdown
    QCOMPARE(m_screen->screen().countdownInterval, 1000);
    // Ticks are called directly; the interval of 1000 only records that the countdown is running.
    m_screen->countdownTick();
    m_screen->countdownTick(); // ran out
    QCOMPARE(m_screen->screen().countdownText, u"0"_s);
    QCOMPARE(questionPhase(m_screen->screen()), P::Timed);
    next(); // answer
    QVERIFY(m_screen->screen().answerTextVisible);
    // HideAnswer then Next shows the same answer again, so drawnCount must still be 1 before the
    // following Next draws.
    m_screen->pressClickerKey(ClickerKey::HideAnswer);
    QVERIFY(!m_screen->screen().answerTextVisible);
    next(); // the answer again
    QVERIFY(m_screen->screen().answerTextVisible);
    QCOMPARE(drawnCount(), 1);
    next(); // the next question, answer hidden
    QCOMPARE(questionPhase(m_screen->screen()), P::Shown);
    QVERIFY(!m_screen->screen().answerTextVisible);
    QVERIFY(m_screen->screen().questionText != first);
    QCOMPARE(drawnCount(), 2);
    QVERIFY(m_messages.isEmpty());
}

// Next with no type gives the same message the draw gives, and with 风险题 but no value it gives the
// draw's value request; neither draws.
void TestClickerStep::nextWithoutTypeAsksAsTheDrawDoes()
{
    m_state.currentType.clear();
    m_screen->pressClickerKey(ClickerKey::Next);
    QCOMPARE(m_messages, QStringList { u"无未抽过的该类型题，请添加！"_s });

    // 风险题 chosen and no value yet: the draw's own request for the value.
    m_messages.clear();
    // Choosing 风险题 may itself send messages, so the list is cleared again to keep only the Next
    // press's.
    m_screen->selectRiskType();
    m_messages.clear();
    m_screen->pressClickerKey(ClickerKey::Next);
    QCOMPARE(m_messages, QStringList { u"请先选择分值：10、20 或 30"_s });
    QCOMPARE(drawnCount(), 0);
}

// No GUI application is created; ContestScreen is driven without widgets.
QTEST_GUILESS_MAIN(TestClickerStep)
#include "tst_clickerstep.moc"
