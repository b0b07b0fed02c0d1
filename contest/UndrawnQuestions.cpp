#include "UndrawnQuestions.h"

#include "DbConnection.h"
#include "Recordset.h"

#include <QVariantList>

#include <algorithm>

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

} // namespace

namespace UndrawnQuestions {

int count(Recordset &recordset, const QString &type, std::optional<int> value)
{
    const bool ran
        = recordset.open(u"select count(*) as n from 题库"_s + whereClause(value), conditionValues(type, value));
    const int n = ran && !recordset.atEnd() ? int(recordset.readInteger(u"n"_s)) : 0;
    recordset.close();
    return std::max(n, 0);
}

std::optional<Question> fetch(Recordset &recordset, const QString &type, std::optional<int> value, int k)
{
    if (k < 0)
        return std::nullopt;
    QVariantList values = conditionValues(type, value);
    values << qint64(k);
    const QString sql
        = u"select 编号,题目,答案,限时 from 题库"_s + whereClause(value) + u" order by 编号 limit 1 offset ?"_s;
    if (!recordset.open(sql, values) || recordset.atEnd())
        return std::nullopt;
    Question question;
    question.id = recordset.readInteger(u"编号"_s);
    question.text = recordset.readText(u"题目"_s);
    question.answer = recordset.readText(u"答案"_s);
    question.timeLimit = recordset.readText(u"限时"_s);
    return question;
}

Outcome markDrawn(DbConnection &connection, qint64 id)
{
    return connection.execute(u"update 题库 set 是否抽过='1' where 编号=?"_s, { id });
}

} // namespace UndrawnQuestions
