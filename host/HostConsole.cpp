#include "HostConsole.h"

#include "QuestionKinds.h"
#include "UndrawnQuestions.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int pointsPerClick = 10;

struct CountedKind
{
    QString type;
    std::optional<int> value;
    QString label;
};

const QList<CountedKind> &countedKinds()
{
    static const QList<CountedKind> kinds {
        { QuestionKinds::compulsory, std::nullopt, QuestionKinds::compulsory },
        { QuestionKinds::buzzer, std::nullopt, QuestionKinds::buzzer },
        { QuestionKinds::risk, 10, u"风险题10分"_s },
        { QuestionKinds::risk, 20, u"风险题20分"_s },
        { QuestionKinds::risk, 30, u"风险题30分"_s },
    };
    return kinds;
}

QString contestantName(const ScoreboardState &state, int index)
{
    const QString name = state.contestantNames[size_t(index)];
    return name.isEmpty() ? u"第%1位选手"_s.arg(index + 1) : name;
}

} // namespace

HostConsole::HostConsole(ContestScreen &contest, ScoreboardState &scores, QObject *parent)
    : QObject(parent)
    , m_contest(contest)
    , m_scoreboard(scores, contest.connection())
    , m_lastScreen(contest.screen())
    , m_lastDrawn(contest.state().drawnQuestion.id)
{
    m_recordset.setConnection(&m_contest.connection());
    connect(&m_contest, &ContestScreen::screenChanged, this, &HostConsole::takeContestChange);
    countUndrawn();
}

QString HostConsole::typeText() const
{
    const ContestScreenState &screen = m_contest.screen();
    // 风险题 chosen, no value yet: all three badges are up on the hall's screen.
    if (screen.badgeVisible == std::array<bool, 3> { true, true, true })
        return u"风险题（请选分值）"_s;
    const ContestState &state = m_contest.state();
    if (state.currentType.isEmpty())
        return u"未选题型"_s;
    if (state.currentType == QuestionKinds::risk)
        return u"风险题 %1分"_s.arg(state.currentValue);
    return state.currentType;
}

QString HostConsole::questionText() const
{
    const ContestScreenState &screen = m_contest.screen();
    return screen.questionVisible ? screen.questionText : QString();
}

QString HostConsole::answerText() const
{
    return questionText().isEmpty() ? QString() : m_contest.screen().answerText;
}

bool HostConsole::hallSeesAnswer() const
{
    return m_contest.screen().answerTextVisible;
}

QString HostConsole::countdownText() const
{
    return m_contest.screen().countdownText;
}

bool HostConsole::countdownRunning() const
{
    return m_contest.screen().countdownInterval > 0;
}

QString HostConsole::nextStepText() const
{
    switch (questionPhase(m_contest.screen())) {
    case QuestionPhase::NoQuestion:
        return u"随机出题"_s;
    case QuestionPhase::Shown:
        return u"开始计时"_s;
    case QuestionPhase::Timed:
        return u"显示答案"_s;
    case QuestionPhase::AnswerShown:
        return u"抽下一题"_s;
    }
    return {};
}

void HostConsole::countUndrawn()
{
    m_counts.clear();
    for (const CountedKind &kind : countedKinds()) {
        m_recordset.close();
        m_recordset.setConnection(&m_contest.connection());
        const UndrawnQuestions::Count counted = UndrawnQuestions::count(m_recordset, kind.type, kind.value);
        m_counts.append({ kind.label, counted.outcome ? counted.n : -1 });
    }
    m_recordset.close();
}

Outcome HostConsole::loadScores()
{
    const std::array<int, 10> before = m_scoreboard.state().scores;
    const int teamsBefore = m_scoreboard.state().teamCount;
    const Outcome loaded = m_scoreboard.loadScores();
    noteScoreChanges(before, teamsBefore);
    Q_EMIT scoresChanged();
    return loaded;
}

Outcome HostConsole::addPoints(int slot)
{
    return changeScore(slot, pointsPerClick);
}

Outcome HostConsole::deductPoints(int slot)
{
    return changeScore(slot, -pointsPerClick);
}

Outcome HostConsole::changeScore(int slot, int points)
{
    const std::array<int, 10> before = m_scoreboard.state().scores;
    const int teams = m_scoreboard.state().teamCount;
    const Outcome outcome = points > 0 ? m_scoreboard.addPoints(slot) : m_scoreboard.deductPoints(slot);
    noteScoreChanges(before, teams);
    Q_EMIT scoresChanged();
    return outcome;
}

void HostConsole::noteScoreChanges(const std::array<int, 10> &before, int teamsBefore)
{
    const ScoreboardState &now = m_scoreboard.state();
    if (now.teamCount != teamsBefore)
        return; // a first load, or a new roster: nothing was scored
    for (int i = 0; i < now.teamCount; ++i) {
        const int change = now.scores[size_t(i)] - before[size_t(i)];
        if (change != 0) {
            m_steps.add(u"%1 %2%3，现 %4 分"_s.arg(contestantName(now, i), change > 0 ? u"+"_s : u"−"_s)
                            .arg(std::abs(change))
                            .arg(now.scores[size_t(i)]));
        }
    }
}

void HostConsole::takeContestChange()
{
    const ContestScreenState &screen = m_contest.screen();
    const Question &drawn = m_contest.state().drawnQuestion;
    if (drawn.id != m_lastDrawn) {
        m_lastDrawn = drawn.id;
        m_steps.add(u"抽出%1 第%2号题"_s.arg(typeText()).arg(drawn.id));
        countUndrawn();
    }
    if (screen.countdownInterval > 0 && m_lastScreen.countdownInterval == 0)
        m_steps.add(u"开始计时"_s);
    if (screen.answerTextVisible != m_lastScreen.answerTextVisible)
        m_steps.add(screen.answerTextVisible ? u"显示答案"_s : u"隐藏答案"_s);
    m_lastScreen = screen;
    Q_EMIT contestChanged();
}
