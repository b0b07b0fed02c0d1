#pragma once

#include "Question.h"

class Recordset;

// The current row of a query on 题库 as its own record. Each field comes
// from the column of its name; a column the query does not read leaves the
// field empty (0 for the keys), so a query picks only what it needs.
namespace TableRows {

// 编号, 类型, 题目, 答案, 限时, 分值 and 是否抽过 of a row of 题库.
Question question(const Recordset &row);

} // namespace TableRows
