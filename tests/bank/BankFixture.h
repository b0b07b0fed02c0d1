#pragma once

#include "BankEditor.h"
#include "TempContest.h"

#include <QStringList>

// Short ways to fill a bank, read an editor's grid and compare rows.
namespace BankFixture {

// One question row as the six texts 类型, 题目, 答案, 限时, 分值, 是否抽过.
inline QStringList texts(const Question &q)
{
    return { q.type, q.text, q.answer, q.timeLimit, q.value, q.drawnFlag };
}

inline QList<QStringList> stored(const TempContest &contest)
{
    QList<QStringList> rows;
    for (const Question &q : contest.questions())
        rows << texts(q);
    return rows;
}

inline QList<QStringList> grid(const BankEditor &editor)
{
    QList<QStringList> rows;
    for (int r = 0; r < editor.rowCount(); ++r) {
        const BankFields f = editor.fields(r);
        rows << QStringList(f.cbegin(), f.cend());
    }
    return rows;
}

inline QStringList flags(const BankEditor &editor)
{
    QStringList result;
    for (int r = 0; r < editor.rowCount(); ++r)
        result << editor.cell(r, BankColumns::DrawnFlag);
    return result;
}

inline void add(TempContest &contest, const QStringList &row)
{
    contest.addQuestion(row.value(0), row.value(1), row.value(2), row.value(3), row.value(4), row.value(5));
}

} // namespace BankFixture
