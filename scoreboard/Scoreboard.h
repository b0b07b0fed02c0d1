#pragma once

#include "ChartLayout.h"
#include "ContestRecord.h"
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
    // Fills teamCount, spacing, scores and names from the first ten rows in id
    // order, and remembers each slot's row. A table that cannot be read leaves
    // no slot occupied, and the result says why.
    Outcome loadScores();
    // Describes the chart from the state as it stands; it reads nothing, so
    // bars, scores and names always come from the same load.
    const ChartLayout &layoutChart();
    const ChartLayout &layout() const { return m_layout; }

    // Adds or takes 10 points on slot 1..10: the row the slot was loaded from,
    // found by its key and still holding the name loaded with it, gets 10
    // added to (or taken from) the score it holds now, in one statement; the
    // slot then shows the stored result and the chart is laid out again. When the row is gone or the score cannot be
    // stored, nothing is written, the old score stays and the result says why.
    Outcome addPoints(int slot);
    Outcome deductPoints(int slot);
    // The same with any amount (negative: taken), one record step: the host
    // window's buttons for the value of the question on screen.
    Outcome changeScore(int slot, int points);
    // Every click goes into 记分记录 with its score. Undo takes back the
    // latest change not undone yet, redo applies the latest undone one again,
    // each by the team's row and name and with a record row of its own; with
    // nothing to undo or redo they write nothing and succeed. A team that is
    // gone is passed over: no score changes, the status line says so, and the
    // next undo (redo) goes on to the step before it.
    Outcome undo();
    Outcome redo();
    // "上一步：…" for the latest row of the record; empty before the first.
    QString statusLine() const;

    int barHeight(int score) const;
    int barTop(int score) const;

    const ScoreboardState &state() const { return m_state; }

private:
    // Adds points to the slot's row and reads back what the row now holds.
    Outcome storeScore(int slot, int points, qint64 &stored);
    Outcome replay(const ContestRecord::Change &change);
    QString contestant(int slot) const;

    ScoreboardState &m_state;
    DbConnection &m_connection;
    ContestRecord m_record;
    Recordset m_recordset; // 记录集1
    std::array<qint64, 10> m_rowIds {}; // the row each slot was loaded from (its rowid)
    ChartLayout m_layout;
};
