#pragma once

#include "ChartLayout.h"
#include "Outcome.h"
#include "ScoreboardState.h"

class Scores;

// The scoreboard without its widgets: lays the chart out from the program's
// scores, and makes each score change through them.
class Scoreboard final
{
    Q_DISABLE_COPY_MOVE(Scoreboard)
public:
    explicit Scoreboard(Scores &scores);

    // The full-height score, from key "max" of the settings file; 0 when missing.
    void readMaxScore();
    // Reads the scores again (Scores::reload): the first ten teams in id
    // order fill the slots. A table that cannot be read leaves no slot
    // occupied, and the result says why.
    Outcome loadScores();
    // Describes the chart from the scores as they stand; it reads nothing, so
    // bars, scores and names always come from the same load.
    const ChartLayout &layoutChart();
    const ChartLayout &layout() const { return m_layout; }

    // Adds or takes 10 points on slot 1..10 (Scores::changeScore); the chart
    // is laid out again.
    Outcome addPoints(int slot);
    Outcome deductPoints(int slot);
    // Every click goes into 记分记录 with its score. Undo takes back the
    // latest change not undone yet, redo applies the latest undone one again
    // (Scores::undo, Scores::redo). A team that is gone is passed over: no
    // score changes, the status line says so, and the next undo (redo) goes
    // on to the step before it.
    Outcome undo();
    Outcome redo();
    // "上一步：…" for the latest row of the record; empty before the first.
    QString statusLine() const;

    int barHeight(int score) const;
    int barTop(int score) const;

    // The slots as the scores stand now, with the chart's spacing and scale.
    ScoreboardState state() const;

private:
    // Points added (negative: taken) on a slot the chart shows, one record step.
    Outcome changeScore(int slot, int points);

    Scores &m_scores;
    int m_maxScore = 0;
    ChartLayout m_layout;
};
