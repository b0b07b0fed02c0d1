/*
 * Connects the contest screen to a BuzzerArbiter: questionDrawn starts a question, screenChanged
 * arms and closes the round from the countdown, and press feeds presses in. Every change ends in
 * updateView, which rebuilds the BuzzerView and emits viewChanged only when it differs; verdictDue
 * and the single-shot m_verdictTimer hold back the winner until the verdict wait is over.
 */
#include "BuzzerBoard.h"

#include "ContestScreen.h"
#include "QuestionKinds.h"

using namespace Qt::StringLiterals;

BuzzerBoard::BuzzerBoard(ContestScreen &contest, ServerNow now, QObject *parent)
    : QObject(parent)
    , m_contest(contest)
    , m_now(std::move(now))
{
    m_arbiter.setLockout(m_rules.lockout);
    m_verdictTimer.setSingleShot(true);
    connect(&m_verdictTimer, &QTimer::timeout, this, &BuzzerBoard::updateView);
    connect(&m_contest, &ContestScreen::questionDrawn, this, &BuzzerBoard::startQuestion);
    connect(&m_contest, &ContestScreen::screenChanged, this, &BuzzerBoard::followScreen);
}

void BuzzerBoard::setRules(const BuzzerRules &rules)
{
    m_rules = rules;
    m_arbiter.setLockout(rules.lockout);
}

void BuzzerBoard::setTeams(const QStringList &names, const QList<BuzzerBinding> &bindings)
{
    // The view is rebuilt even when only bindings change, but teamsChanged fires only for new
    // names.
    const bool renamed = names != m_names;
    m_names = names;
    m_arbiter.setBindings(bindings);
    updateView();
    if (renamed)
        Q_EMIT teamsChanged();
}

void BuzzerBoard::setStatus(const QString &status)
{
    m_view.status = status;
    Q_EMIT viewChanged();
}

void BuzzerBoard::startQuestion()
{
    const bool buzzerQuestion = m_contest.state().currentType == QuestionKinds::buzzer;
    m_arbiter.newQuestion(buzzerQuestion ? BuzzerArbiter::Phase::Ready : BuzzerArbiter::Phase::Idle);
    forgetVerdict();
    m_countdownRan = false;
    updateView();
}

// A type or value command empties or hides the question: the round is over
// and its results leave the screen with it.
void BuzzerBoard::followScreen()
{
    const ContestScreenState &screen = m_contest.screen();
    const bool questionShown = screen.questionVisible && !screen.questionText.isEmpty();
    // Only a shown buzzer question keeps a round; otherwise the arbiter is reset to Idle, but only
    // when it holds a phase, press or false start.
    if (!questionShown || m_contest.state().currentType != QuestionKinds::buzzer) {
        if (m_arbiter.phase() != BuzzerArbiter::Phase::Idle || !m_arbiter.order().isEmpty()
            || !m_arbiter.falseStarts().isEmpty()) {
            m_arbiter.newQuestion(BuzzerArbiter::Phase::Idle);
            forgetVerdict();
            updateView();
        }
        m_countdownRan = false;
        return;
    }
    const bool running = screen.countdownInterval > 0;
    // m_countdownRan holds the previous running state, so arming happens on the edge from stopped
    // to running, and only from Ready.
    if (running && !m_countdownRan && m_arbiter.phase() == BuzzerArbiter::Phase::Ready) {
        m_arbiter.arm(m_now());
        Q_EMIT roundOpened();
    }
    // Closing needs the stopped countdown to show 0; one stopped at any other text leaves the
    // round open.
    if (!running && m_countdownRan && screen.countdownText == u"0"_s)
        m_arbiter.close(m_now());
    m_countdownRan = running;
}

void BuzzerBoard::armByHost()
{
    if (m_arbiter.phase() == BuzzerArbiter::Phase::Ready) {
        m_arbiter.arm(m_now());
        Q_EMIT roundOpened();
    }
}

void BuzzerBoard::press(const BuzzerPress &press)
{
    // Read before the press, so only the round's first accepted press can hold the countdown.
    const bool decidedBefore = m_arbiter.isDecided();
    const BuzzerArbiter::Verdict verdict = m_arbiter.press(press);
    if (verdict != BuzzerArbiter::Verdict::Accepted && verdict != BuzzerArbiter::Verdict::FalseStart)
        return;
    // The countdown stops at the first press whoever made it; who that was
    // shows when the wait is over.
    if (verdict == BuzzerArbiter::Verdict::Accepted && !decidedBefore && m_rules.stopsCountdown
        && m_contest.screen().countdownInterval > 0)
        m_contest.holdCountdown();
    updateView();
}

void BuzzerBoard::forgetVerdict()
{
    m_verdictShown = false;
    m_verdictTimer.stop();
}

bool BuzzerBoard::verdictDue()
{
    // Once shown, the verdict stays shown until forgetVerdict; with no press yet this returns
    // false.
    if (m_verdictShown || !m_arbiter.isDecided())
        return m_verdictShown;
    const qint64 due = m_arbiter.order().first().time + m_verdictWait;
    // With no wait the clock is not read. Example: earliest press at 5000, wait 300, now 5100: the
    // timer is set for 200 ms. due is recomputed on each call, since an earlier press arriving
    // late moves the first entry.
    const qint64 now = m_verdictWait > 0 ? m_now() : due;
    if (now >= due) {
        m_verdictTimer.stop();
        m_verdictShown = true;
        return true;
    }
    // Capped at one second, so a long wait takes several timer runs, each re-entering updateView.
    m_verdictTimer.start(int(std::min<qint64>(due - now, 1000)));
    return false;
}

QString BuzzerBoard::teamName(int team) const
{
    const QString name = team < m_names.size() ? m_names.at(team) : QString();
    // A missing or blank name falls back to a numbered label counting from 1.
    return name.trimmed().isEmpty() ? u"第%1队"_s.arg(team + 1) : name;
}

void BuzzerBoard::updateView()
{
    BuzzerView view;
    // Status is set only by setStatus, so it is carried over rather than rebuilt.
    view.status = m_view.status;
    const bool shownBefore = m_verdictShown;
    const QList<int> winners = verdictDue() ? m_arbiter.winners() : QList<int>();
    QStringList names;
    for (int team : winners)
        names << teamName(team);
    view.winner = names.join(u"、"_s) + (winners.size() > 1 ? u" 同时"_s : QString());

    QStringList later;
    const QList<BuzzerArbiter::Entry> &order = m_arbiter.order();
    // Entries after the winners are the later presses, each with its gap to the earliest. Example:
    // times 1000, 1000, 1037 give two tied winners and one line with +37 ms.
    for (qsizetype i = winners.size(); !winners.isEmpty() && i < order.size(); ++i) {
        const qint64 gap = order.at(i).time - order.first().time;
        later << u"%1 +%2 ms"_s.arg(teamName(order.at(i).team)).arg(gap);
    }
    view.order = later.join(u'\n');

    QStringList starts;
    for (const BuzzerArbiter::Entry &start : m_arbiter.falseStarts()) {
        const QString line = teamName(start.team) + u" 抢跑"_s;
        // A team can false start again once a timed lock-out ends; its line is listed once.
        if (!starts.contains(line))
            starts << line;
    }
    view.falseStarts = starts.join(u'\n');

    // True only in the call where the verdict first shows, so firstPress fires once per round,
    // after viewChanged.
    const bool revealed = m_verdictShown && !shownBefore;
    if (view != m_view) {
        m_view = view;
        Q_EMIT viewChanged();
    }
    if (revealed)
        Q_EMIT firstPress();
}
