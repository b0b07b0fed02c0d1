#include "UndrawnQuestions.h"

#include "ContestRecord.h"
#include "DbConnection.h"
#include "Recordset.h"
#include "TableRows.h"

#include <QVariantList>

#include <algorithm>
#include <climits>

using namespace Qt::StringLiterals;

namespace {

QString whereClause(std::optional<int> value)
{
    return value ? u" where 类型=? and 是否抽过='0' and 分值=?"_s : u" where 类型=? and 是否抽过='0'"_s;
}

QVariantList conditionValues(const QString &type, std::optional<int> value)
{
    // A null text could be bound as NULL, which no row equals; "no type chosen"
    // must look for the empty type instead.
    QVariantList values { type.isNull() ? u""_s : type };
    if (value)
        values << QString::number(*value); // as text: "20 " or "20.0" is not 20
    return values;
}

QString pathOf(const Recordset &recordset)
{
    return recordset.connection() ? recordset.connection()->path() : QString();
}

// The raw count, with the database's own failure.
Outcome countRows(Recordset &recordset, const QString &type, std::optional<int> value, int &n)
{
    n = 0;
    if (!recordset.open(u"select count(*) as n from 题库"_s + whereClause(value), conditionValues(type, value)))
        return recordset.lastFailure();
    n = recordset.atEnd() ? 0 : int(std::clamp<qint64>(recordset.readInteger(u"n"_s), 0, INT_MAX));
    recordset.close();
    return Outcome::success();
}

// The candidate at position k in rowid order, with its rowid, as the record keeps it.
Outcome fetchRow(Recordset &recordset, const QString &type, std::optional<int> value, int k, DrawnQuestionRow &drawn,
    Question &question)
{
    QVariantList values = conditionValues(type, value);
    values << qint64(k);
    const QString sql = u"select rowid as 行号,编号,类型,分值,题目,答案,限时 from 题库"_s + whereClause(value)
        + u" order by rowid limit 1 offset ?"_s;
    if (!recordset.open(sql, values))
        return recordset.lastFailure();
    if (recordset.atEnd())
        return Outcome::failure(u"题目在抽取时已不在题库中"_s);
    drawn = ContestRecordWrites::drawnFromRow(recordset);
    question = TableRows::question(recordset); // its 分值 is what a right answer is worth, for the host's buttons
    return Outcome::success();
}

} // namespace

namespace UndrawnQuestions {

Count count(Recordset &recordset, const QString &type, std::optional<int> value)
{
    Count result;
    const Outcome counted = countRows(recordset, type, value, result.n);
    if (!counted)
        result.outcome = Outcome::databaseFailure(u"无法统计题库中未抽过的题目"_s, pathOf(recordset), counted);
    return result;
}

Draw drawOne(Recordset &recordset, const QString &type, std::optional<int> value, const std::function<int(int)> &pick)
{
    Draw draw;
    DbConnection *connection = recordset.connection();
    if (!connection || !connection->isOpen()) {
        draw.outcome = Outcome::databaseFailure(
            u"无法从题库中抽题，这次没有出题"_s, pathOf(recordset), Outcome::failure(u"数据库未打开"_s));
        return draw;
    }

    bool marking = false; // which step failed decides the words
    int n = 0;
    const Outcome outcome = connection->inTransaction([&]() -> Outcome {
        if (const Outcome counted = countRows(recordset, type, value, n); !counted || n == 0)
            return counted;
        const int k = std::clamp(pick(n), 0, n - 1);
        DrawnQuestionRow drawn;
        if (const Outcome fetched = fetchRow(recordset, type, value, k, drawn, draw.question); !fetched)
            return fetched;
        recordset.close();
        marking = true;
        const Outcome marked
            = connection->execute(u"update 题库 set 是否抽过='1' where rowid=? and 是否抽过='0'"_s, { drawn.rowId });
        if (!marked)
            return marked;
        if (connection->changes() != 1)
            return Outcome::failure(u"题目在标记时已被改动"_s);
        // Recorded with the mark or not at all.
        return ContestRecordWrites::recordDraw(*connection, drawn);
    });

    if (!outcome) {
        // A failed commit is a mark that was not stored.
        draw.outcome = Outcome::databaseFailure(
            marking ? u"抽到的题目无法在题库中标记为已抽过，因此没有出题"_s : u"无法从题库中抽题，这次没有出题"_s,
            connection->path(), outcome);
        draw.question = {};
        return draw;
    }
    draw.result = n == 0 ? Draw::Result::NoneLeft : Draw::Result::Drawn;
    draw.left = std::max(n - 1, 0);
    return draw;
}

} // namespace UndrawnQuestions
