/*
 * Reads everything a results file shows from one connection. Results::read runs the team read and
 * both record reads in order inside one BEGIN…COMMIT, stops at the first failure and wraps it with
 * the file's path, and only then ranks the teams into standings. The record reads share
 * readRecord, which looks in sqlite_master first.
 */
#include "ResultsData.h"

#include "DbConnection.h"
#include "RecordTables.h"
#include "Recordset.h"

using namespace Qt::StringLiterals;

namespace {

bool hasTable(DbConnection &connection, const QString &table)
{
    Recordset rows;
    rows.setConnection(&connection);
    // True only when the query runs and finds a row, so a failed query also reads as a missing
    // table.
    return rows.open(u"select 1 from sqlite_master where type = 'table' and name = ?"_s, { table }) && !rows.atEnd();
}

Outcome readTeams(DbConnection &connection, ResultsData &data)
{
    Recordset rows;
    rows.setConnection(&connection);
    // A null score counts as 0; rowid orders teams whose id is equal.
    if (!rows.open(u"select 选手, coalesce(分数, 0) as 分数 from 分数 order by id, rowid"_s))
        return rows.lastFailure();
    for (rows.moveFirst(); !rows.atEnd(); rows.moveNext())
        data.teams.append({ rows.readText(u"选手"_s), rows.readInteger(u"分数"_s) });
    return Outcome::success();
}

// Every row of a record table in 序号 order; a file without the table has none.
template<typename Row, typename Read>
Outcome readRecord(DbConnection &connection, const QString &table, const QString &sql, QList<Row> &out, Read read)
{
    if (!hasTable(connection, table))
        return Outcome::success();
    Recordset rows;
    rows.setConnection(&connection);
    if (!rows.open(sql))
        return rows.lastFailure();
    // Reserves room for all rows up front.
    out.reserve(rows.recordCount());
    for (rows.moveFirst(); !rows.atEnd(); rows.moveNext())
        out.append(read(rows));
    return Outcome::success();
}

Outcome readScoreSteps(DbConnection &connection, ResultsData &data)
{
    return readRecord(connection, RecordTables::scoreTable, u"select * from 记分记录 order by 序号"_s, data.scoreSteps,
        &ScoreSteps::fromRow);
}

Outcome readDrawSteps(DbConnection &connection, ResultsData &data)
{
    return readRecord(connection, RecordTables::drawTable,
        u"select 序号, 时间, 题目行号 as 行号, 编号, 类型, 分值, 题目, 答案 from 抽题记录 order by 序号"_s,
        data.drawSteps, [](const Recordset &rows) {
            return DrawStep { rows.readInteger(u"序号"_s), rows.readText(u"时间"_s),
                ContestRecordWrites::drawnFromRow(rows) };
        });
}

} // namespace

Outcome Results::read(DbConnection &connection, ResultsData &data)
{
    // Clears whatever an earlier read left, so the lists hold only this read's rows.
    data = {};
    data.madeAt = QDateTime::currentDateTime();
    // One snapshot: a click in another window cannot fall between the sheets.
    Outcome outcome = connection.execute(u"BEGIN"_s);
    if (outcome)
        outcome = readTeams(connection, data);
    if (outcome)
        outcome = readScoreSteps(connection, data);
    if (outcome)
        outcome = readDrawSteps(connection, data);
    // COMMIT runs whatever happened before it, also after a failed read, to end the read
    // transaction; its own result is not checked.
    connection.execute(u"COMMIT"_s);
    if (!outcome)
        return Outcome::databaseFailure(u"无法读取分数和记录"_s, connection.path(), outcome);
    // Ranking is done only after every read succeeded; a failure returns with standings empty.
    data.standings = Standings::rank(data.teams);
    return outcome;
}

QStringList Results::standingsHeader()
{
    return { u"名次"_s, u"选手"_s, u"分数"_s };
}

QStringList Results::scoreStepsHeader()
{
    return { u"序号"_s, u"时间"_s, u"选手"_s, u"变化"_s, u"之前"_s, u"之后"_s, u"操作"_s, u"选手行号"_s };
}

QStringList Results::drawStepsHeader()
{
    return { u"序号"_s, u"时间"_s, u"编号"_s, u"类型"_s, u"分值"_s, u"题目"_s, u"答案"_s, u"题目行号"_s };
}
