/*
 * Copies the named columns of the recordset's current row into a Question: the key as an integer,
 * every other field as text.
 */
#include "TableRows.h"

#include "Recordset.h"

using namespace Qt::StringLiterals;

Question TableRows::question(const Recordset &row)
{
    Question q;
    q.id = row.readInteger(u"编号"_s);
    q.type = row.readText(u"类型"_s);
    q.text = row.readText(u"题目"_s);
    q.answer = row.readText(u"答案"_s);
    q.timeLimit = row.readText(u"限时"_s);
    q.value = row.readText(u"分值"_s);
    q.drawnFlag = row.readText(u"是否抽过"_s);
    return q;
}
