#pragma once

#include "ChartLayout.h"
#include "Outcome.h"
#include "Recordset.h"
#include "ScoreboardState.h"

class DbConnection;

// The scoreboard without its widgets: loads the score table into the
// program-wide state, lays the chart out, and stores each score change.
// Reads and writes go through the main window's connection.
class Scoreboard final
{
    Q_DISABLE_COPY_MOVE(Scoreboard)
public:
    Scoreboard(ScoreboardState &state, DbConnection &connection);

    // The full-height score, from key "max" of the settings file; 0 when missing.
    void readMaxScore();
    // Fills teamCount, spacing, scores and names from the first ten rows in id order.
    void loadScores();
    // Sizes the bars from the scores in memory, reloads the table, and
    // describes the chart from what is stored.
    const ChartLayout &layoutChart();
    const ChartLayout &layout() const { return m_layout; }

    // Adds or takes 10 points on slot 1..10, stores the k-th row in id order,
    // then lays the chart out again. When the score cannot be stored the old
    // score stays and the result says why.
    Outcome addPoints(int slot);
    Outcome deductPoints(int slot);

    int barHeight(int score) const;
    int barTop(int score) const;

    const ScoreboardState &state() const { return m_state; }

private:
    Outcome changeScore(int slot, int points);
    // Why the score could not be stored; a null text when it was.
    QString storeScore(int slot, int score);

    ScoreboardState &m_state;
    DbConnection &m_connection;
    Recordset m_recordset; // 记录集1
    ChartLayout m_layout;
};
