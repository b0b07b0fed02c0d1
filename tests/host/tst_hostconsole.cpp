#include "ContestScreen.h"
#include "HostConsole.h"
#include "QuestionKinds.h"
#include "TempContest.h"

#include <QTest>

using namespace Qt::StringLiterals;

// The host window's logic on a small bank and two teams: the counts of every
// kind follow the draws, the answer is there before the hall sees it, and a
// score change is the scoreboard's own, stored at once.
class TestHostConsole : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void countsFollowTheDraws();
    void typeAndAnswerAsTheHostReadsThem();
    void scoreChangesAreStoredAndListed();
    void scoreThatCannotBeStoredSaysWhy();

private:
    QString counts() const;

    std::unique_ptr<TempContest> m_contest;
    ContestState m_state;
    ScoreboardState m_scores;
    std::unique_ptr<ContestScreen> m_screen;
    std::unique_ptr<HostConsole> m_console;
    QStringList m_messages;
};

void TestHostConsole::init()
{
    m_contest = std::make_unique<TempContest>();
    QVERIFY(m_contest->isValid());
    m_contest->addQuestion(QuestionKinds::compulsory, u"必答一"_s, u"答一"_s);
    m_contest->addQuestion(QuestionKinds::compulsory, u"必答二"_s, u"答二"_s);
    m_contest->addQuestion(QuestionKinds::risk, u"风险一"_s, u"风答一"_s, u"30"_s, u"20"_s);
    m_contest->addQuestion(QuestionKinds::risk, u"风险二"_s, u"风答二"_s, u"30"_s, u"20"_s, u"1"_s);
    m_contest->addScore(u"一队"_s, 100);
    m_contest->addScore(u"二队"_s, 50);
    m_state = ContestState {};
    m_scores = ScoreboardState {};
    m_screen = std::make_unique<ContestScreen>(m_state);
    QVERIFY(m_screen->openDatabase(m_contest->folder()));
    m_messages.clear();
    connect(m_screen.get(), &ContestScreen::messageRequested, this,
        [this](const QString &, const QString &text) { m_messages << text; });
    m_console = std::make_unique<HostConsole>(*m_screen, m_scores);
    QVERIFY(m_console->loadScores());
}

QString TestHostConsole::counts() const
{
    QStringList parts;
    for (const HostConsole::UndrawnCount &count : m_console->undrawnCounts())
        parts << count.kind + QString::number(count.n);
    return parts.join(u' ');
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
    const QStringList steps = m_console->recentSteps();
    QCOMPARE(steps.size(), 2);
    QVERIFY(steps.at(0).endsWith(u"显示答案"_s));
    QVERIFY(steps.at(1).endsWith(u"抽出风险题 20分 第3号题"_s));
}

void TestHostConsole::scoreChangesAreStoredAndListed()
{
    QVERIFY(m_console->addPoints(2));
    QVERIFY(m_console->deductPoints(1));
    QCOMPARE(m_contest->scores().at(0).score, 90);
    QCOMPARE(m_contest->scores().at(1).score, 60);
    QCOMPARE(m_console->scores().scores[1], 60);
    // A change made elsewhere (the scoreboard) shows at the next load, and is listed too.
    QVERIFY(m_contest->execute(u"update 分数 set 分数 = 80 where 选手 = '二队'"_s));
    QVERIFY(m_console->loadScores());
    QCOMPARE(m_console->scores().scores[1], 80);
    const QStringList steps = m_console->recentSteps();
    QCOMPARE(steps.size(), 3);
    QVERIFY(steps.at(0).endsWith(u"二队 +20，现 80 分"_s));
    QVERIFY(steps.at(1).endsWith(u"一队 −10，现 90 分"_s));
}

void TestHostConsole::scoreThatCannotBeStoredSaysWhy()
{
    QVERIFY(m_contest->execute(u"delete from 分数 where 选手 = '二队'"_s));
    const Outcome outcome = m_console->addPoints(2);
    QVERIFY(!outcome);
    QVERIFY(outcome.error.contains(u"二队"_s));
    QCOMPARE(m_console->scores().scores[1], 50);
    QVERIFY(m_console->recentSteps().isEmpty());
}

QTEST_GUILESS_MAIN(TestHostConsole)
#include "tst_hostconsole.moc"
