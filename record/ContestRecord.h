#pragma once

#include "Outcome.h"
#include "ScoreStep.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class DbConnection;
class Recordset;
class SqlStatement;
struct sqlite3;

// The score and draw record of a contest, kept in data.mdb beside the
// scores: every change of a team's score is written together with its row of
// 记分记录 in one transaction, so the record and the scores agree whatever
// happens to the program. Undo and redo are read from the record itself and
// so work across restarts; a new change ends what could be redone, a new
// roster ends the history. Any view (the scoreboard, a host window) makes its
// changes through here; nothing is shown from here.
//
// A step names its team by row (选手行号, the rowid in 分数) and name (选手):
// another program may delete a team and reuse its row for a new one, so an
// undo or redo touches a row only while both still match. A step whose team
// is gone is passed over: a 跳过撤销 (or 跳过重做) row says so, the step leaves
// the history for good, and the next undo (redo) goes on to the one before it.
//
// A roster applied (ContestRecordWrites::replaceRoster) is one step too: its
// undo puts the teams before it back in their own rows with their names and
// scores, its redo the new teams in theirs with the starting score, so the
// steps on either side of it find their teams again.
class ContestRecord final
{
    Q_DISABLE_COPY_MOVE(ContestRecord)
public:
    explicit ContestRecord(DbConnection &connection);
    ~ContestRecord();

    enum class Fault {
        None,
        Nothing, // nothing to undo or redo: nothing was written
        Gone, // the team's row is no longer in 分数 (a click; undo and redo pass it over)
        Limit, // the score would leave the 32-bit range
        Database, // the write failed and was rolled back
    };

    struct Change
    {
        Fault fault = Fault::None;
        // The record row written, when one was: a score change, or a step
        // passed over (ScoreSteps::isPassedOver, no score changed).
        std::optional<ScoreStep> step;
        std::optional<qint64> stored; // the team's score as it stands (also after Limit)
        // Why nothing was written, in Chinese, naming the team where the
        // record knows it; empty for None and Nothing.
        QString error;
        Outcome cause; // the database's own failure, for Database

        bool written() const { return fault == Fault::None; }
        bool passedOver() const { return step && ScoreSteps::isPassedOver(*step); }
    };

    // Adds points (negative: takes them) to the row of 分数 with this rowid,
    // to the score it holds now, and records it as 加分 or 减分. With a team
    // name, only while the row still holds that name (else Gone).
    Change changeScore(qint64 rowId, int points, const std::optional<QString> &team = std::nullopt);
    // Undoes the latest change not undone yet: the inverse amount is added
    // to the team's row by its key, so a change made meanwhile elsewhere is
    // kept; recorded as 撤销 with the amount applied. A team that is gone is
    // passed over (see above). A roster is undone whole, recorded as 撤销名单.
    Change undo();
    // Applies again the latest undone change, recorded as 重做; passes over
    // a team that is gone as undo does.
    Change redo();

    bool canUndo() const;
    bool canRedo() const;

    // The latest rows of 记分记录, oldest first; at most count of them.
    QList<ScoreStep> lastSteps(int count) const;
    std::optional<ScoreStep> lastStep() const;

private:
    // One step of the history: a score change, or a roster applied.
    struct Step
    {
        ScoreStep step; // the change, or the roster's 换名单 row
        QList<ScoreStep> teamsBefore; // a roster's 原名单 rows, in their order
        QList<ScoreStep> teamsAfter; // a roster's 名单 rows, in their order
    };
    struct History
    {
        QList<Step> done; // changes that can be undone, latest last
        QList<Step> undone; // undone changes that can be redone, latest last
    };
    // A team as a step names it: its row, and its name when the row must still hold it.
    struct TeamRow
    {
        qint64 rowId = 0;
        std::optional<QString> name;
    };
    History history() const;
    // Makes the record tables inside the running transaction, once: a file
    // opened by a view that did not make them still gets them.
    Outcome prepareTables();
    Change replay(bool undoing);
    // Inside a transaction: undoes or redoes one step of the history, or
    // passes it over when its team is gone.
    Outcome replayStep(const Step &latest, bool undoing, Change &change);
    // Inside a transaction: puts the teams before a roster (undoing) or after
    // it back as the only rows of 分数, and writes the 撤销名单 or 重做名单 row.
    Outcome replayRoster(const Step &roster, bool undoing, Change &change);
    // Inside a transaction: adds delta to the row and writes its record row.
    Outcome applyChange(const TeamRow &team, qint64 delta, const QString &operation, Change &change);
    // Inside a transaction: the row saying a step was passed over.
    Outcome passOver(const ScoreStep &latest, bool undoing, Change &change);
    // Why a change wrote nothing: the row is gone, or its score at the limit.
    Outcome explainUnchanged(const TeamRow &team, Change &change);
    Change finish(const Outcome &outcome, Change change, const QString &team);

    // The click's two statements, prepared on first use, with their values bound.
    SqlStatement &prepared(std::unique_ptr<SqlStatement> &statement, const QString &sql, const QVariantList &values);

    DbConnection &m_connection;
    bool m_tablesReady = false;
    std::unique_ptr<SqlStatement> m_update;
    std::unique_ptr<SqlStatement> m_insert;
    sqlite3 *m_preparedFor = nullptr; // the connection's handle they were prepared on
};

// A drawn question as the draw found it, for 抽题记录.
struct DrawnQuestionRow
{
    qint64 rowId = 0; // 题目行号: the question's rowid in 题库
    qint64 number = 0; // 编号
    QString type; // 类型
    QString value; // 分值, as stored
    QString text; // 题目
    QString answer; // 答案
};

namespace ContestRecordWrites {

// The current row of a query giving 行号 (the question's rowid), 编号, 类型,
// 分值, 题目 and 答案.
DrawnQuestionRow drawnFromRow(const Recordset &rows);

// Writes the draw's row of 抽题记录; called inside the draw's own
// transaction, so a draw is recorded exactly when its mark is stored.
Outcome recordDraw(DbConnection &connection, const DrawnQuestionRow &drawn);

// Replaces the whole roster (as ContestDatabase::replaceRoster) and records it
// as one step that can be undone: a 原名单 row per team replaced, a 名单 row
// per new team with its starting score and the closing 换名单 row, all in one
// transaction.
Outcome replaceRoster(DbConnection &connection, const QStringList &names, int startScore);

} // namespace ContestRecordWrites
