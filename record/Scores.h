#pragma once

#include "ContestRecord.h"
#include "Outcome.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class DbConnection;

// The teams and their scores as the score table 分数 holds them, in the order
// of their rows' id (equal ids by row): the one copy that the scoreboard, the
// host window, the buzzers and the record's readers show. Every score change,
// undo and redo goes through here and is stored with its record row; after
// each, and after every reload, changed() tells whoever shows the scores.
class Scores final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Scores)
public:
    // The screens show this many teams; a longer roster shows its first ones.
    static constexpr int shownTeams = 10;
    // What one "+" or "−" adds or takes on the scoreboard and in the host window.
    static constexpr int pointsPerClick = 10;

    struct Team
    {
        QString name;
        int score = 0;
        qint64 rowId = 0; // the row of 分数 it was read from (its rowid)
    };

    explicit Scores(DbConnection &connection, QObject *parent = nullptr);

    // Reads the table again. A table that cannot be read leaves no team, and
    // the result says why.
    Outcome reload();

    int teamCount() const { return int(m_teams.size()); }
    const QList<Team> &teams() const { return m_teams; }
    // Team k (1..): its name and score, empty and 0 beyond the roster.
    QString name(int slot) const;
    int score(int slot) const;
    QStringList names() const;

    // Adds points (negative: takes them) to team slot: the row it was read
    // from, found by its key and still holding the name read with it, gets
    // the points added to the score it holds now, in one statement with its
    // record row; the team then has the stored result. When the row is gone
    // or the score cannot be stored, nothing is written, the old score stays
    // and the result says why.
    Outcome changeScore(int slot, int points);
    // Takes back the latest change not undone yet, or applies the latest
    // undone one again; a roster undone or redone reads the teams again.
    // With nothing to undo or redo they write nothing and succeed.
    Outcome undo();
    Outcome redo();
    // "上一步：…" for the latest row of the record; empty before the first.
    QString statusLine() const;

Q_SIGNALS:
    void changed();

private:
    Outcome readTable();
    Outcome replay(const ContestRecord::Change &change);
    QString contestant(int slot) const;

    DbConnection &m_connection;
    ContestRecord m_record;
    QList<Team> m_teams;
};
