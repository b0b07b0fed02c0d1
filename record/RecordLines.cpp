#include "RecordLines.h"

#include "DbConnection.h"
#include "QuestionKinds.h"
#include "RecordTables.h"
#include "Recordset.h"
#include "ScoreStep.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

QString drawSummary(const Recordset &rows)
{
    const QString type = rows.readText(u"类型"_s);
    const QString kind = type == QuestionKinds::risk ? u"%1 %2分"_s.arg(type, rows.readText(u"分值"_s)) : type;
    return u"抽出%1 第%2号题"_s.arg(kind).arg(rows.readInteger(u"编号"_s));
}

// Each table's latest rows, newest first; both read or neither.
Outcome readLatest(DbConnection &connection, int count, QList<RecordLine> &scores, QList<RecordLine> &draws)
{
    Recordset rows;
    rows.setConnection(&connection);
    // A roster's 原名单 rows are there to undo it: the 名单 and 换名单 rows say what happened.
    if (!rows.open(RecordTables::scoreStepsSql + u"where 操作 is not ? order by 序号 desc limit ?"_s,
            { QString(RecordTables::rosterBefore), count }))
        return rows.lastFailure();
    for (rows.moveFirst(); !rows.atEnd(); rows.moveNext()) {
        const ScoreStep step = ScoreSteps::fromRow(rows);
        scores.append({ step.time, ScoreSteps::summary(step) });
    }
    rows.close();
    if (!rows.open(u"select 时间, 编号, 类型, 分值 from 抽题记录 order by 序号 desc limit ?"_s, { count }))
        return rows.lastFailure();
    for (rows.moveFirst(); !rows.atEnd(); rows.moveNext())
        draws.append({ rows.readText(u"时间"_s), drawSummary(rows) });
    return Outcome::success();
}

} // namespace

RecordLines::Latest RecordLines::latest(DbConnection &connection, int count)
{
    Latest latest;
    if (count <= 0)
        return latest;
    QList<RecordLine> scores;
    QList<RecordLine> draws;
    latest.outcome = readLatest(connection, count, scores, draws);
    if (!latest.outcome) {
        latest.outcome = Outcome::databaseFailure(u"无法读取比赛记录"_s, connection.path(), latest.outcome);
        return latest;
    }
    // Both tables stamp their rows from the same clock, in the same form: the
    // texts sort as the times do. A draw goes before a score of the same
    // millisecond, as a question comes before its points.
    auto score = scores.cbegin();
    auto draw = draws.cbegin();
    while (latest.lines.size() < count && (score != scores.cend() || draw != draws.cend())) {
        const bool takeScore = draw == draws.cend() || (score != scores.cend() && score->time >= draw->time);
        latest.lines.append(takeScore ? *score++ : *draw++);
    }
    return latest;
}
