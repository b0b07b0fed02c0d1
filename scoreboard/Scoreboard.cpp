/*
 * Turns the program's scores into the chart's geometry and sends every score change, undo and redo
 * through Scores, laying the chart out again after each so m_layout follows the scores. Bars and
 * score labels scale by m_maxScore, which stays 0 until readMaxScore runs. state() takes a
 * snapshot of up to shownTeams teams, and layoutChart works out rectangles for all ten slots from
 * that single snapshot, marking only the occupied ones as shown.
 */
#include "Scoreboard.h"

#include "ChartGeometry.h"
#include "Scores.h"
#include "Settings.h"
#include "TextNumber.h"

#include <algorithm>

using namespace Qt::StringLiterals;

Scoreboard::Scoreboard(Scores &scores)
    : m_scores(scores)
{
}

void Scoreboard::readMaxScore()
{
    m_maxScore = textToInteger(readSetting(u"max"_s));
}

Outcome Scoreboard::loadScores()
{
    return m_scores.reload();
}

ScoreboardState Scoreboard::state() const
{
    ScoreboardState state;
    // The chart has ten slots: a longer roster shows its first ten teams.
    state.teamCount = std::min(m_scores.teamCount(), Scores::shownTeams);
    // The spacing depends on how many slots are occupied, so fewer teams spread further apart.
    state.spacing = ChartGeometry::spacingFor(state.teamCount);
    state.maxScore = m_maxScore;
    for (int i = 0; i < state.teamCount; ++i) {
        // Slot k sits at index k - 1, while Scores numbers its teams from 1.
        state.scores[size_t(i)] = m_scores.score(i + 1);
        state.contestantNames[size_t(i)] = m_scores.name(i + 1);
    }
    return state;
}

const ChartLayout &Scoreboard::layoutChart()
{
    using namespace ChartGeometry;

    const ScoreboardState shown = state();
    // Every slot gets geometry, not only the occupied ones; an empty slot takes the zero score and
    // empty name of a fresh state, and only its shown flag keeps it off the screen.
    for (int i = 0; i < Scores::shownTeams; ++i) {
        const int slot = i + 1;
        const int left = slotLeft(slot, shown.spacing);
        const int score = shown.scores[size_t(i)];
        SlotLayout &out = m_layout.bySlot[i];
        out.shown = slot <= shown.teamCount;
        // A negative height from barHeight is clamped to 0, so a low score gives an empty bar
        // rather than an inverted rectangle.
        out.bar = QRect(left, barTop(score), slotWidth, std::max(barHeight(score), 0));
        out.nameLabel = QRect(left, nameTop, slotWidth, nameHeight);
        // The label's top moves with the score, so the number rides just above its bar.
        out.scoreLabel = QRect(left, scoreLabelTop(score, m_maxScore), slotWidth, scoreHeight);
        out.plusButton = QRect(left, buttonTop, buttonWidth, buttonHeight);
        out.minusButton = QRect(left + minusOffset, buttonTop, buttonWidth, buttonHeight);
        out.name = shown.contestantNames[size_t(i)];
        out.score = QString::number(score);
    }
    return m_layout;
}

Outcome Scoreboard::addPoints(int slot)
{
    return changeScore(slot, Scores::pointsPerClick);
}

Outcome Scoreboard::deductPoints(int slot)
{
    return changeScore(slot, -Scores::pointsPerClick);
}

int Scoreboard::barHeight(int score) const
{
    return ChartGeometry::barHeight(score, m_maxScore);
}

int Scoreboard::barTop(int score) const
{
    return ChartGeometry::barTop(score, m_maxScore);
}

Outcome Scoreboard::changeScore(int slot, int points)
{
    // Only the slots the chart shows take clicks.
    const Outcome outcome = slot >= 1 && slot <= Scores::shownTeams ? m_scores.changeScore(slot, points)
                                                                    : Outcome::failure(u"没有第%1位选手。"_s.arg(slot));
    // The chart is laid out again whether or not the change succeeded, so m_layout always matches
    // the scores as they now stand.
    layoutChart();
    return outcome;
}

Outcome Scoreboard::undo()
{
    // A passed-over step still returns here and is laid out, although no score changed.
    const Outcome outcome = m_scores.undo();
    layoutChart();
    return outcome;
}

Outcome Scoreboard::redo()
{
    const Outcome outcome = m_scores.redo();
    layoutChart();
    return outcome;
}

QString Scoreboard::statusLine() const
{
    return m_scores.statusLine();
}
