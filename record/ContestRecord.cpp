/*
 * Keeps the scoreboard table 分数 and its log 记分记录 changing together. Each score change, undo, redo
 * and roster swap runs in one transaction that updates 分数 and appends record rows, so a failure
 * rolls back both. Undo and redo are rows of their own: history reads the log since the last
 * roster that cannot be undone into done and undone stacks, and replay takes the last entry of one
 * of them. The update and insert statements are prepared once per connection handle and rebound
 * after that; finish turns an outcome into the Change the caller shows, with a message for each
 * fault.
 */
#include "ContestRecord.h"

#include "ContestDatabase.h"
#include "DbConnection.h"
#include "RecordTables.h"
#include "Recordset.h"
#include "SqlStatement.h"
#include "TableRows.h"

#include <QScopeGuard>

#include <utility>

using namespace Qt::StringLiterals;

namespace {

Outcome failureOf(const SqlStatement &statement)
{
    return Outcome::failure(statement.error(), statement.errorCode());
}

// The time comes from the database's clock. The returning 序号 and 时间 are what insertStep reads
// back.
const QString insertStepSql = u"insert into 记分记录 (时间, 选手行号, 选手, 变化, 之前, 之后, 操作) values ("_s
    + RecordTables::nowSql + u", ?, ?, ?, ?, ?, ?) returning 序号, 时间"_s;
// ?3 is the name the row must still hold, or NULL for any name.
const QString updateScoreSql = u"update 分数 set 分数 = coalesce(分数, 0) + ?1 where rowid = ?2 "
                               "and (?3 is null or coalesce(选手, '') = ?3) "
                               "and coalesce(分数, 0) + ?1 between -2147483648 and 2147483647 returning 选手, 分数"_s;

// Empty optionals become SQL NULL. The order matches the six placeholders after the time.
QVariantList insertValues(const ScoreStep &step)
{
    const auto orNull = [](const std::optional<qint64> &value) { return value ? QVariant(*value) : QVariant(); };
    return { step.rowId, step.team, orNull(step.change), orNull(step.before), orNull(step.after), step.operation };
}

// nullopt binds NULL, which the update's "?3 is null" test lets match a row of any name.
QVariant nameOrAny(const std::optional<QString> &name)
{
    return name ? QVariant(*name) : QVariant();
}

// Writes the row through the prepared insert and reads back its 序号 and 时间
// (the database's clock, so the statement is all there is to a record row).
Outcome insertStep(SqlStatement &insert, ScoreStep &step)
{
    // The first step must yield the returning row and the second must finish. reset then frees the
    // statement for its next rebind.
    if (insert.step() != SqlStatement::Step::Row)
        return failureOf(insert);
    step.serial = insert.value(0).toLongLong();
    step.time = insert.value(1).toString();
    const bool done = insert.step() == SqlStatement::Step::Done;
    insert.reset();
    return done ? Outcome::success() : failureOf(insert);
}

// Every row of 分数 in the scoreboard's order as a record row of this
// operation: its score in 之前 for 原名单, in 之后 for 名单.
Outcome readTeams(DbConnection &connection, const QString &operation, QList<ScoreStep> &teams)
{
    Recordset rows;
    rows.setConnection(&connection);
    if (!rows.open(u"select rowid as 行号, 选手, 分数 from 分数 order by id, rowid"_s))
        return rows.lastFailure();
    for (rows.moveFirst(); !rows.atEnd(); rows.moveNext()) {
        ScoreStep team;
        team.rowId = rows.readInteger(u"行号"_s);
        team.team = rows.readText(u"选手"_s);
        std::optional<qint64> score;
        // Read as text first, so a missing score stays empty instead of turning into 0.
        if (!rows.readText(u"分数"_s).isEmpty())
            score = rows.readInteger(u"分数"_s);
        (operation == RecordTables::rosterBefore ? team.before : team.after) = score;
        team.operation = operation;
        teams.append(team);
    }
    return Outcome::success();
}

QString named(const QString &team)
{
    // A team without a name is called "该选手" in messages.
    return team.isEmpty() ? u"该选手"_s : u"“%1”"_s.arg(team);
}

} // namespace

ContestRecord::ContestRecord(DbConnection &connection)
    : m_connection(connection)
{
}

ContestRecord::~ContestRecord() = default;

ContestRecord::Change ContestRecord::changeScore(qint64 rowId, int points, const std::optional<QString> &team)
{
    Change change;
    // Starts as the caller's name and is replaced by the stored one once the update has found the
    // row.
    QString teamName = team.value_or(QString());
    const Outcome outcome = m_connection.inTransaction([&]() -> Outcome {
        if (const Outcome ready = prepareTables(); !ready)
            return ready;
        const Outcome applied
            = applyChange({ rowId, team }, points, points >= 0 ? RecordTables::added : RecordTables::deducted, change);
        if (change.step)
            teamName = change.step->team;
        return applied;
    });
    return finish(outcome, change, teamName);
}

ContestRecord::Change ContestRecord::undo()
{
    return replay(true);
}

ContestRecord::Change ContestRecord::redo()
{
    return replay(false);
}

ContestRecord::Change ContestRecord::replay(bool undoing)
{
    Change change;
    QString team;
    bool roster = false;
    const Outcome outcome = m_connection.inTransaction([&]() -> Outcome {
        if (const Outcome ready = prepareTables(); !ready)
            return ready;
        // Read inside the write lock: the history cannot move before the write.
        const History past = history();
        const QList<Step> &candidates = undoing ? past.done : past.undone;
        if (candidates.isEmpty()) {
            change.fault = Fault::Nothing;
            return Outcome::failure(u"没有可以撤销或重做的记分"_s);
        }
        const Step &latest = candidates.last();
        team = latest.step.team;
        roster = latest.step.operation == RecordTables::rosterChanged;
        return replayStep(latest, undoing, change);
    });
    // Nothing to replay is no database fault: the caller gets fault Nothing with no message, while
    // the failed lambda has still rolled back the transaction.
    if (change.fault == Fault::Nothing) {
        m_tablesReady = false; // rolled back like any other
        change.error.clear();
        return change;
    }
    change = finish(outcome, change, team);
    // A roster that fails to come back gets its own message, saying that both the roster and the
    // scores stayed as they were.
    if (roster && change.fault == Fault::Database)
        change.error
            = Outcome::databaseFailure(u"选手名单没能%1，名单和分数保持原样"_s.arg(undoing ? u"恢复"_s : u"重新换上"_s),
                m_connection.path(), outcome)
                  .error;
    return change;
}

Outcome ContestRecord::replayStep(const Step &latest, bool undoing, Change &change)
{
    if (latest.step.operation == RecordTables::rosterChanged)
        return replayRoster(latest, undoing, change);
    const qint64 amount = latest.step.change.value_or(0);
    // Undoing applies the recorded change negated: a +3 step is undone with -3 and logged as
    // undone.
    const Outcome applied = applyChange({ latest.step.rowId, latest.step.team }, undoing ? -amount : amount,
        undoing ? RecordTables::undone : RecordTables::redone, change);
    // A team that has left the table cannot be replayed, so passOver logs a row that history uses
    // to drop the step.
    if (change.fault == Fault::Gone)
        return passOver(latest.step, undoing, change);
    return applied;
}

Outcome ContestRecord::replayRoster(const Step &roster, bool undoing, Change &change)
{
    // The whole table, as the roster itself replaced it: each team in its own
    // row again, so the steps before (after) it find it by row and name.
    if (const Outcome cleared = m_connection.execute(u"delete from 分数"_s); !cleared)
        return cleared;
    for (const ScoreStep &team : undoing ? roster.teamsBefore : roster.teamsAfter) {
        const std::optional<qint64> score = undoing ? team.before : team.after;
        const Outcome put = m_connection.execute(u"insert into 分数 (rowid, 选手, 分数) values (?, ?, ?)"_s,
            { team.rowId, team.team, score ? QVariant(*score) : QVariant() });
        if (!put)
            return put;
    }
    ScoreStep step;
    step.operation = undoing ? RecordTables::rosterUndone : RecordTables::rosterRedone;
    // Only a redo carries the roster's start score, copied from its 换名单 row.
    if (!undoing)
        step.after = roster.step.after;
    if (const Outcome written = insertStep(prepared(m_insert, insertStepSql, insertValues(step)), step); !written)
        return written;
    change.step = step;
    return Outcome::success();
}

Outcome ContestRecord::passOver(const ScoreStep &latest, bool undoing, Change &change)
{
    ScoreStep step;
    step.rowId = latest.rowId;
    step.team = latest.team;
    step.operation = undoing ? RecordTables::undoPassedOver : RecordTables::redoPassedOver;
    // Cleared so that the Gone fault from applyChange does not reach finish; the transaction then
    // commits the passed-over row.
    change = {};
    if (const Outcome written = insertStep(prepared(m_insert, insertStepSql, insertValues(step)), step); !written)
        return written;
    change.step = step;
    return Outcome::success();
}

Outcome ContestRecord::prepareTables()
{
    // The flag is cleared after each rollback, because tables made inside a rolled-back
    // transaction are gone.
    if (m_tablesReady)
        return Outcome::success();
    const Outcome created = RecordTables::create(m_connection);
    m_tablesReady = created.ok;
    return created;
}

Outcome ContestRecord::applyChange(const TeamRow &team, qint64 delta, const QString &operation, Change &change)
{
    ScoreStep step;
    step.rowId = team.rowId;
    step.change = delta;
    step.operation = operation;
    bool changed = false;
    {
        // Added to what the row holds now; a score beyond the 32-bit range is not written.
        SqlStatement &update = prepared(m_update, updateScoreSql, { delta, team.rowId, nameOrAny(team.name) });
        // Reset on every way out of this block, including the early returns.
        const auto released = qScopeGuard([&update] { update.reset(); });
        switch (update.step()) {
        case SqlStatement::Step::Row:
            changed = true;
            step.team = update.value(0).toString();
            step.after = update.value(1).toLongLong();
            // A statement with returning needs one more step to finish after its row.
            if (update.step() != SqlStatement::Step::Done)
                return failureOf(update);
            break;
        case SqlStatement::Step::Done:
            break;
        case SqlStatement::Step::Error:
            return failureOf(update);
        }
    }
    if (!changed)
        return explainUnchanged(team, change);
    // Example: a score of 10 changed by -3 comes back as 7, and 7 - (-3) = 10 is the score before.
    step.before = *step.after - delta;
    change.step = step; // names the team should the record row fail
    // Until the record row is written, the stored score is the old one.
    change.stored = step.before;
    if (const Outcome written = insertStep(prepared(m_insert, insertStepSql, insertValues(step)), step); !written)
        return written;
    change.step = step;
    change.stored = step.after;
    return Outcome::success();
}

SqlStatement &ContestRecord::prepared(
    std::unique_ptr<SqlStatement> &statement, const QString &sql, const QVariantList &values)
{
    // Prepared once for the connection's life: a click is two statements and its commit.
    if (m_preparedFor != m_connection.handle()) {
        // A new handle makes both statements useless, so both are dropped together.
        m_update.reset();
        m_insert.reset();
        m_preparedFor = m_connection.handle();
    }
    // When rebinding fails, the statement is made again with these values.
    if (statement && statement->rebind(values))
        return *statement;
    statement = std::make_unique<SqlStatement>(m_connection.handle(), sql, values);
    return *statement;
}

Outcome ContestRecord::explainUnchanged(const TeamRow &team, Change &change)
{
    Recordset row;
    row.setConnection(&m_connection);
    if (!row.open(u"select 选手, coalesce(分数, 0) as 分数 from 分数 where rowid = ?1 "
                  u"and (?2 is null or coalesce(选手, '') = ?2)"_s,
            { team.rowId, nameOrAny(team.name) }))
        return row.lastFailure();
    // The same row and name test as the update, without the range: no row means Gone, while a row
    // means the sum was out of range.
    if (row.atEnd()) {
        change.fault = Fault::Gone;
        return Outcome::failure(u"选手不在分数表中"_s);
    }
    ScoreStep step;
    step.rowId = team.rowId;
    step.team = row.readText(u"选手"_s);
    step.before = row.readInteger(u"分数"_s);
    change.step = step;
    change.stored = step.before;
    change.fault = Fault::Limit;
    return Outcome::failure(u"分数超出范围"_s);
}

ContestRecord::Change ContestRecord::finish(const Outcome &outcome, Change change, const QString &team)
{
    if (outcome) {
        change.fault = Fault::None;
        return change;
    }
    // Rolled back: tables made inside this transaction are gone again.
    m_tablesReady = false;
    // Taken before the step is dropped, so that Limit can still name the unchanged score.
    const std::optional<qint64> before = change.step ? change.step->before : std::nullopt;
    change.step.reset(); // rolled back: no row was written
    change.stored = before;
    switch (change.fault) {
    case Fault::Gone:
        change.error
            = u"%1已不在分数表中（可能已换了名单或被其他窗口删除），没有记分，也没有写入记录。"_s.arg(named(team));
        break;
    case Fault::Limit:
        // Example: 2147483647 plus 1 leaves "仍为2147483647分".
        change.error = u"%1的分数已到可记录的极限，没有记分，仍为%2分。"_s.arg(named(team)).arg(before.value_or(0));
        break;
    default:
        change.fault = Fault::Database;
        change.cause = outcome;
        change.error = Outcome::databaseFailure(
            u"%1的分数和记分记录没能存入数据库，分数保持原样"_s.arg(named(team)), m_connection.path(), outcome)
                           .error;
        break;
    }
    return change;
}

ContestRecord::History ContestRecord::history() const
{
    History past;
    Recordset rows;
    rows.setConnection(&m_connection);
    // Only what came after the latest roster that cannot be undone (written
    // without its 换名单 row): the teams before it are gone for good. Its last
    // 名单 row is followed by neither another 名单 row nor 换名单.
    rows.open(RecordTables::scoreStepsSql
            + u"where 序号 > coalesce((select max(r.序号) from 记分记录 r where r.操作 = ?1 and "
              u"coalesce((select n.操作 from 记分记录 n where n.序号 > r.序号 order by n.序号 limit 1), '') "
              u"not in (?1, ?2)), 0) order by 序号"_s,
        { QString(RecordTables::roster), QString(RecordTables::rosterChanged) });
    Step roster; // the rows of a roster step until its 换名单 row
    for (rows.moveFirst(); !rows.atEnd(); rows.moveNext()) {
        const ScoreStep step = ScoreSteps::fromRow(rows);
        // 原名单 and 名单 rows gather until their 换名单 row closes them into one roster step.
        if (step.operation == RecordTables::rosterBefore) {
            roster.teamsBefore.append(step);
        } else if (step.operation == RecordTables::roster) {
            roster.teamsAfter.append(step);
        } else if (step.operation == RecordTables::rosterChanged) {
            roster.step = step;
            past.done.append(std::exchange(roster, {}));
            // Each new score or roster makes the undone steps unreachable: after added, undone,
            // added, nothing can be redone.
            past.undone.clear();
        } else if (step.operation == RecordTables::added || step.operation == RecordTables::deducted) {
            past.done.append({ step, {}, {} });
            past.undone.clear();
        } else if ((step.operation == RecordTables::undone || step.operation == RecordTables::rosterUndone)
            && !past.done.isEmpty()) {
            // Steps move between the two stacks one at a time. Example: added, added, undone,
            // redone leaves two done and none undone.
            past.undone.append(past.done.takeLast());
        } else if ((step.operation == RecordTables::redone || step.operation == RecordTables::rosterRedone)
            && !past.undone.isEmpty()) {
            past.done.append(past.undone.takeLast());
        } else if (step.operation == RecordTables::undoPassedOver && !past.done.isEmpty()) {
            past.done.removeLast(); // its team is gone: neither undone nor redone again
        } else if (step.operation == RecordTables::redoPassedOver && !past.undone.isEmpty()) {
            past.undone.removeLast();
        }
    }
    return past;
}

bool ContestRecord::canUndo() const
{
    // Reads the whole history on each call.
    return !history().done.isEmpty();
}

bool ContestRecord::canRedo() const
{
    return !history().undone.isEmpty();
}

QList<ScoreStep> ContestRecord::lastSteps(int count) const
{
    QList<ScoreStep> steps;
    if (count <= 0)
        return steps;
    Recordset rows;
    rows.setConnection(&m_connection);
    // Newest first so that the limit keeps the latest rows; prepend puts them back in order.
    rows.open(RecordTables::scoreStepsSql + u"order by 序号 desc limit ?"_s, { count });
    for (rows.moveFirst(); !rows.atEnd(); rows.moveNext())
        steps.prepend(ScoreSteps::fromRow(rows));
    return steps;
}

std::optional<ScoreStep> ContestRecord::lastStep() const
{
    const QList<ScoreStep> steps = lastSteps(1);
    return steps.isEmpty() ? std::nullopt : std::optional<ScoreStep>(steps.first());
}

DrawnQuestionRow ContestRecordWrites::drawnFromRow(const Recordset &rows)
{
    const Question question = TableRows::question(rows);
    return { rows.readInteger(u"行号"_s), question.id, question.type, question.value, question.text, question.answer };
}

Outcome ContestRecordWrites::recordDraw(DbConnection &connection, const DrawnQuestionRow &drawn)
{
    // Runs in no transaction of its own, but it makes the tables first.
    if (const Outcome ready = RecordTables::create(connection); !ready)
        return ready;
    return connection.execute(u"insert into 抽题记录 (时间, 题目行号, 编号, 类型, 分值, 题目, 答案) values ("_s
            + RecordTables::nowSql + u", ?, ?, ?, ?, ?, ?)"_s,
        { drawn.rowId, drawn.number, drawn.type, drawn.value, drawn.text, drawn.answer });
}

Outcome ContestRecordWrites::replaceRoster(DbConnection &connection, const QStringList &names, int startScore)
{
    const Outcome outcome = connection.inTransaction([&]() -> Outcome {
        if (const Outcome ready = RecordTables::create(connection); !ready)
            return ready;
        // Made lazily because SqlStatement is built with its first values; every later row only
        // rebinds.
        std::unique_ptr<SqlStatement> insert; // prepared with the first row's values
        const auto record = [&](ScoreStep step) -> Outcome {
            if (!insert)
                insert = std::make_unique<SqlStatement>(connection.handle(), insertStepSql, insertValues(step));
            else if (!insert->rebind(insertValues(step)))
                return failureOf(*insert);
            return insertStep(*insert, step);
        };
        // The teams as they were, so that the roster can be undone.
        QList<ScoreStep> before;
        if (const Outcome read = readTeams(connection, RecordTables::rosterBefore, before); !read)
            return read;
        // The old teams are logged before the swap so that undo can rebuild them row by row.
        for (const ScoreStep &team : before) {
            if (const Outcome recorded = record(team); !recorded)
                return recorded;
        }
        if (const Outcome replaced = ContestDatabase::replaceRoster(connection, names, startScore); !replaced)
            return replaced;
        QList<ScoreStep> after;
        if (const Outcome read = readTeams(connection, RecordTables::roster, after); !read)
            return read;
        for (const ScoreStep &team : after) {
            if (const Outcome recorded = record(team); !recorded)
                return recorded;
        }
        ScoreStep closing;
        closing.after = startScore;
        closing.operation = RecordTables::rosterChanged;
        // The closing row keeps startScore in 之后; a redo copies it from there.
        return record(closing);
    });
    const QString prefix = u"保存选手名单失败，名单保持原样："_s;
    // The prefix is added only once, even when the error already starts with it.
    if (!outcome && !outcome.error.startsWith(prefix))
        return Outcome::failure(prefix + outcome.error, outcome.databaseCode);
    return outcome;
}
