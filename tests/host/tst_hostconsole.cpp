#include "BuzzerBoard.h"
#include "ContestScreen.h"
#include "DbConnection.h"
#include "HostConsole.h"
#include "MainConnection.h"
#include "QuestionKinds.h"
#include "Scoreboard.h"
#include "Scores.h"
#include "TempContest.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

// The host window's logic on a small bank and two teams: the counts of every
// kind follow the draws, the answer is there before the hall sees it, the
// scores are the program's, followed as they change, the last steps are
// the contest record's, and the buzzers' round is the contest screen's.
class TestHostConsole : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void countsFollowTheDraws();
    void typeAndAnswerAsTheHostReadsThem();
    void scoreChangesAreStoredAndListed();
    void questionValueFollowsTheQuestionOnScreen_data();
    void questionValueFollowsTheQuestionOnScreen();
    void scoreThatCannotBeStoredSaysWhy();
    void lastStepsAreTheRecords();
    void unreadableRecordIsSaid();
    void buzzerRoundIsTheContestScreens();

private:
    QString counts() const;
    // The last steps without their times, checking each has one.
    QStringList stepTexts(const HostConsole &console) const;

    std::unique_ptr<TempContest> m_contest;
    ContestState m_state;
    DbConnection m_connection;
    std::unique_ptr<ContestScreen> m_screen;
    std::unique_ptr<Scores> m_scores;
    std::unique_ptr<HostConsole> m_console;
    QStringList m_messages;
};

void TestHostConsole::init()
{
    m_console.reset();
    m_scores.reset();
    m_screen.reset();
    m_connection.close();
    m_contest = std::make_unique<TempContest>();
    QVERIFY(m_contest->isValid());
    m_contest->addQuestion(QuestionKinds::compulsory, u"必答一"_s, u"答一"_s);
    m_contest->addQuestion(QuestionKinds::compulsory, u"必答二"_s, u"答二"_s);
    m_contest->addQuestion(QuestionKinds::risk, u"风险一"_s, u"风答一"_s, u"30"_s, u"20"_s);
    m_contest->addQuestion(QuestionKinds::risk, u"风险二"_s, u"风答二"_s, u"30"_s, u"20"_s, u"1"_s);
    m_contest->addScore(u"一队"_s, 100);
    m_contest->addScore(u"二队"_s, 50);
    m_state = ContestState {};
    QVERIFY(MainConnection::open(m_connection, m_contest->folder()));
    m_screen = std::make_unique<ContestScreen>(m_state, m_connection);
    m_scores = std::make_unique<Scores>(m_connection);
    m_messages.clear();
    connect(m_screen.get(), &ContestScreen::messageRequested, this,
        [this](const QString &, const QString &text) { m_messages << text; });
    m_console = std::make_unique<HostConsole>(*m_screen, *m_scores, m_connection);
    QVERIFY(m_scores->reload());
}

QString TestHostConsole::counts() const
{
    QStringList parts;
    for (const HostConsole::UndrawnCount &count : m_console->undrawnCounts())
        parts << count.kind + QString::number(count.n);
    return parts.join(u' ');
}

QStringList TestHostConsole::stepTexts(const HostConsole &console) const
{
    static const QRegularExpression timed(u"^\\d\\d:\\d\\d:\\d\\d (.+)$"_s);
    QStringList texts;
    for (const QString &line : console.recentSteps()) {
        const QRegularExpressionMatch match = timed.match(line);
        texts << (match.hasMatch() ? match.captured(1) : u"<no time> "_s + line);
    }
    return texts;
}

void TestHostConsole::countsFollowTheDraws()
{
    QCOMPARE(counts(), u"必答题2 抢答题0 风险题10分0 风险题20分1 风险题30分0"_s);
    m_screen->selectRiskValue(20);
    m_screen->drawQuestion();
    QCOMPARE(counts(), u"必答题2 抢答题0 风险题10分0 风险题20分0 风险题30分0"_s);
    m_screen->selectQuestionType(QuestionKinds::compulsory);
    m_screen->drawQuestion();
    QCOMPARE(counts(), u"必答题1 抢答题0 风险题10分0 风险题20分0 风险题30分0"_s);
    QVERIFY(m_messages.isEmpty());
}

void TestHostConsole::typeAndAnswerAsTheHostReadsThem()
{
    QCOMPARE(m_console->typeText(), u"未选题型"_s);
    QCOMPARE(m_console->nextStepText(), u"随机出题"_s);
    m_screen->selectRiskType();
    m_messages.clear();
    QCOMPARE(m_console->typeText(), u"风险题（请选分值）"_s);
    m_screen->selectRiskValue(20);
    QCOMPARE(m_console->typeText(), u"风险题 20分"_s);
    QCOMPARE(m_console->questionText(), QString());

    m_screen->drawQuestion();
    QCOMPARE(m_console->questionText(), u"风险一"_s);
    QCOMPARE(m_console->answerText(), u"风答一"_s);
    QVERIFY(!m_console->hallSeesAnswer());
    QCOMPARE(m_console->nextStepText(), u"开始计时"_s);
    m_screen->toggleAnswer();
    QVERIFY(m_console->hallSeesAnswer());
    QCOMPARE(m_console->nextStepText(), u"抽下一题"_s);
}

void TestHostConsole::scoreChangesAreStoredAndListed()
{
    QVERIFY(m_scores->changeScore(2, 10));
    QVERIFY(m_scores->changeScore(1, -10));
    QCOMPARE(m_contest->scores().at(0).score, 90);
    QCOMPARE(m_contest->scores().at(1).score, 60);
    QCOMPARE(m_console->scores().score(2), 60);
    // A change made elsewhere shows at the next load.
    QVERIFY(m_contest->execute(u"update 分数 set 分数 = 80 where 选手 = '二队'"_s));
    QVERIFY(m_scores->reload());
    QCOMPARE(m_console->scores().score(2), 80);
    QCOMPARE(stepTexts(*m_console), (QStringList { u"一队 -10，现为 90 分"_s, u"二队 +10，现为 60 分"_s }));
}

void TestHostConsole::questionValueFollowsTheQuestionOnScreen_data()
{
    QTest::addColumn<QString>("type"); // chosen; 风险题 with the value below
    QTest::addColumn<int>("riskValue"); // 0: none chosen
    QTest::addColumn<QString>("stored"); // 分值 of the one question of that kind; null: nothing drawn
    QTest::addColumn<int>("value"); // -1: none

    QTest::newRow("nothing chosen") << QString() << 0 << QString() << 10;
    QTest::newRow("必答题 chosen, none drawn") << u"必答题"_s << 0 << QString() << 10;
    QTest::newRow("必答题 without 分值") << u"必答题"_s << 0 << u""_s << 10;
    QTest::newRow("抢答题 whose row says 20") << u"抢答题"_s << 0 << u"20"_s << 20;
    QTest::newRow("必答题 whose 分值 is no number") << u"必答题"_s << 0 << u"十分"_s << 10;
    QTest::newRow("风险题 before its value") << u"风险题"_s << 0 << QString() << -1;
    QTest::newRow("风险题 30 chosen") << u"风险题"_s << 30 << QString() << 30;
    QTest::newRow("风险题 30 drawn") << u"风险题"_s << 30 << u"30"_s << 30;
}

// The host's "+分值" gives the value of the question on screen, or of the
// type chosen before a draw, as one step of the record.
void TestHostConsole::questionValueFollowsTheQuestionOnScreen()
{
    QFETCH(QString, type);
    QFETCH(int, riskValue);
    QFETCH(QString, stored);
    QFETCH(int, value);

    QVERIFY(m_contest->execute(u"delete from 题库"_s));
    if (!stored.isNull())
        m_contest->addQuestion(type, u"那一题"_s, u"答"_s, u"30"_s, stored);
    if (type == QuestionKinds::risk) {
        m_screen->selectRiskType();
        if (riskValue)
            m_screen->selectRiskValue(riskValue);
    } else if (!type.isEmpty()) {
        m_screen->selectQuestionType(type);
    }
    if (!stored.isNull()) {
        m_screen->drawQuestion();
        QCOMPARE(m_console->questionText(), u"那一题"_s);
    }
    QCOMPARE(m_console->questionValue(), value < 0 ? std::nullopt : std::optional<int>(value));

    if (const std::optional<int> worth = m_console->questionValue())
        QVERIFY(m_scores->changeScore(1, *worth));
    QCOMPARE(m_contest->scores().at(0).score, 100 + std::max(value, 0));
    QCOMPARE(m_console->recentSteps().size() - (stored.isNull() ? 0 : 1), qsizetype(value > 0 ? 1 : 0));
}

void TestHostConsole::scoreThatCannotBeStoredSaysWhy()
{
    QVERIFY(m_contest->execute(u"delete from 分数 where 选手 = '二队'"_s));
    const Outcome outcome = m_scores->changeScore(2, 10);
    QVERIFY(!outcome);
    QVERIFY(outcome.error.contains(u"二队"_s));
    QCOMPARE(m_console->scores().score(2), 50);
    QVERIFY(m_console->recentSteps().isEmpty());
}

// Draws, the host's clicks, the scoreboard's clicks and its undo, newest
// first, as the record holds them: after a restart too, and only the latest.
void TestHostConsole::lastStepsAreTheRecords()
{
    QVERIFY(m_console->recentSteps().isEmpty());
    m_screen->selectRiskValue(20);
    m_screen->drawQuestion();
    QCOMPARE(stepTexts(*m_console), QStringList { u"抽出风险题 20分 第3号题"_s });
    QVERIFY(m_scores->changeScore(2, 10));

    // The scoreboard window writes through the same scores; the host hears of it.
    Scoreboard hall(*m_scores);
    QVERIFY(hall.deductPoints(1));
    QVERIFY(hall.undo());
    m_screen->selectQuestionType(QuestionKinds::compulsory);
    m_screen->drawQuestion();
    QVERIFY(m_scores->reload());
    const QStringList expected { u"抽出必答题 第%1号题"_s.arg(m_state.drawnQuestion.id),
        u"撤销 一队 +10，现为 100 分"_s, u"一队 -10，现为 90 分"_s, u"二队 +10，现为 60 分"_s,
        u"抽出风险题 20分 第3号题"_s };
    QCOMPARE(stepTexts(*m_console), expected);

    HostConsole restarted(*m_screen, *m_scores, m_connection);
    QVERIFY(m_scores->reload());
    QCOMPARE(stepTexts(restarted), expected);

    for (int i = 0; i < HostConsole::recentStepCount; ++i)
        QVERIFY(m_scores->changeScore(1, 10));
    const QStringList latest = stepTexts(*m_console);
    QCOMPARE(latest.size(), HostConsole::recentStepCount);
    QCOMPARE(latest.first(), u"一队 +10，现为 180 分"_s);
    QCOMPARE(latest.last(), u"一队 +10，现为 110 分"_s);
}

void TestHostConsole::unreadableRecordIsSaid()
{
    // A file whose draw record lacks its columns (made by something else).
    QVERIFY(m_contest->execute(u"drop table 抽题记录"_s));
    QVERIFY(m_contest->execute(u"create table 抽题记录 (序号 integer primary key)"_s));
    QVERIFY(m_scores->changeScore(1, 10));
    const QStringList steps = m_console->recentSteps();
    QCOMPARE(steps.size(), 1);
    QVERIFY2(steps.first().startsWith(u"无法读取比赛记录"_s), qPrintable(steps.first()));
}

// The host's Ctrl+K arms the board the contest screen shows; the host hears
// every change of the round and reads the very same view.
void TestHostConsole::buzzerRoundIsTheContestScreens()
{
    m_contest->addQuestion(QuestionKinds::buzzer, u"抢答一"_s, u"答案"_s, u"30"_s);
    qint64 now = 1000;
    BuzzerBoard board(*m_screen, [&now] { return now; });
    board.setTeams({ u"一队"_s, u"二队"_s, u"三队"_s }, { { 5, 24 }, { 5, 25 }, { 5, 26 } });
    HostConsole console(*m_screen, *m_scores, m_connection, &board);
    QSignalSpy changes(&console, &HostConsole::buzzersChanged);

    m_screen->selectQuestionType(QuestionKinds::buzzer);
    m_screen->drawQuestion();
    board.press({ 5, 25, 1005 });
    QCOMPARE(console.buzzerView().falseStarts, u"二队 抢跑"_s);
    now = 1010;
    board.armByHost();
    QCOMPARE(m_screen->screen().countdownInterval, 0); // armed without the countdown
    board.press({ 5, 26, 1057 });
    board.press({ 5, 24, 1020 }); // late to arrive, first to press
    QCOMPARE(console.buzzerView(), board.view());
    QCOMPARE(console.buzzerView().winner, u"一队"_s);
    QCOMPARE(console.buzzerView().order, u"三队 +37 ms"_s);

    changes.clear();
    m_screen->selectQuestionType(QuestionKinds::compulsory);
    QCOMPARE(changes.size(), 1);
    QCOMPARE(console.buzzerView(), BuzzerView {});

    // A contest screen without buzzers: no round.
    QCOMPARE(m_console->buzzerView(), BuzzerView {});
}

QTEST_GUILESS_MAIN(TestHostConsole)
#include "tst_hostconsole.moc"
