/*
 * Turns the contest screen's state, the question bank and the contest record into what the host
 * window shows, refreshing on the contest's signals. A draw recounts the undrawn questions and
 * rereads the record's latest steps. A score change rereads the steps and emits scoresChanged, and
 * contest and buzzer changes are passed on as signals. The counts use the member recordset on the
 * main connection, and the steps are read through the same connection.
 */
#include "HostConsole.h"

#include "ContestCommands.h"
#include "QuestionKinds.h"
#include "RecordLines.h"
#include "Scores.h"
#include "TextNumber.h"
#include "UndrawnQuestions.h"

using namespace Qt::StringLiterals;

namespace {

// One line of the undrawn counts: the type to query, the value for 风险题 (none for the other kinds),
// and the label shown.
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

} // namespace

HostConsole::HostConsole(
    ContestScreen &contest, Scores &scores, DbConnection &connection, BuzzerBoard *buzzers, QObject *parent)
    : QObject(parent)
    , m_contest(contest)
    , m_scores(scores)
    , m_connection(connection)
    , m_buzzers(buzzers)
{
    m_recordset.setConnection(&m_connection);
    // Emitted before screenChanged: the counts and steps are current when the window shows the draw.
    connect(&m_contest, &ContestScreen::questionDrawn, this, &HostConsole::takeDraw);
    connect(&m_contest, &ContestScreen::screenChanged, this, &HostConsole::contestChanged);
    connect(&m_scores, &Scores::changed, this, &HostConsole::takeScores);
    if (m_buzzers)
        connect(m_buzzers, &BuzzerBoard::viewChanged, this, &HostConsole::buzzersChanged);
    countUndrawn();
    readRecentSteps();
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
    // The answer is hidden whenever the question is, whether or not the hall sees it.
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
    // A positive interval means the countdown timer is ticking.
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
    // Reached only if questionPhase returns a value outside the four listed.
    return {};
}

void HostConsole::countUndrawn()
{
    m_counts.clear();
    for (const CountedKind &kind : countedKinds()) {
        // Each count starts from a closed recordset attached to the connection again, so one
        // kind's query does not carry over into the next.
        m_recordset.close();
        m_recordset.setConnection(&m_connection);
        const UndrawnQuestions::Count counted = UndrawnQuestions::count(m_recordset, kind.type, kind.value);
        // A failed count is kept as -1, which the window shows as a question mark instead of
        // dropping the kind.
        m_counts.append({ kind.label, counted.outcome ? counted.n : -1 });
    }
    m_recordset.close();
}

// Every change of the scores wrote the record: a click, an undo, a new roster.
void HostConsole::takeScores()
{
    readRecentSteps();
    Q_EMIT scoresChanged();
}

std::optional<int> HostConsole::questionValue() const
{
    const ContestState &state = m_contest.state();
    if (!questionText().isEmpty()) {
        // The row's 分值 counts only while a question is on screen, and only when it is positive:
        // "25" gives 25, while "0", "" or "abc" read 0 and fall through to the type.
        if (const int stored = textToInteger(state.drawnQuestion.value); stored > 0)
            return stored;
    }
    // 风险题 chosen, no value yet: all three badges are up on the hall's screen.
    if (m_contest.screen().badgeVisible == std::array<bool, 3> { true, true, true })
        return std::nullopt;
    // A 风险题 with no value chosen yet (0) has none; any other type is worth pointsPerClick.
    if (state.currentType == QuestionKinds::risk)
        return state.currentValue > 0 ? std::optional<int>(state.currentValue) : std::nullopt;
    return Scores::pointsPerClick;
}

Outcome HostConsole::changeByQuestionValue(ContestCommands &commands, int slot, int sign) const
{
    const std::optional<int> value = questionValue();
    if (!value)
        return Outcome::failure(u"请先选择风险题的分值。"_s);
    // sign is 1 or -1, so a 30-point question gives changeScore(slot, 30) or changeScore(slot,
    // -30).
    return commands.changeScore(slot, sign * *value);
}

void HostConsole::takeDraw()
{
    countUndrawn();
    readRecentSteps();
}

void HostConsole::readRecentSteps()
{
    const RecordLines::Latest latest = RecordLines::latest(m_connection, recentStepCount);
    m_steps.clear();
    // A failed read shows its error as the only step, so the list is never silently empty on
    // failure.
    if (!latest.outcome) {
        m_steps << latest.outcome.error;
        return;
    }
    // "YYYY-MM-DD hh:mm:ss.zzz": the clock time is enough during a contest.
    for (const RecordLine &line : latest.lines)
        m_steps << line.time.mid(11, 8) + u' ' + line.text;
}

BuzzerView HostConsole::buzzerView() const
{
    return m_buzzers ? m_buzzers->view() : BuzzerView {};
}
