#pragma once

#include "Outcome.h"
#include "Question.h"

#include <QString>

#include <optional>

class DbConnection;
class Recordset;

// The undrawn questions of one kind in the bank 题库: 类型 equal to the type,
// 是否抽过 exactly "0" and, when a value is given, 分值 exactly its decimal
// digits. Everything is compared as text and every value is bound.
// The recordset must be attached to the connection to use; a failed query
// counts as no question.
namespace UndrawnQuestions {

int count(Recordset &recordset, const QString &type, std::optional<int> value);

// The candidate at 0-based position k in 编号 order, with 编号, 题目, 答案 and
// 限时 filled in; nothing when there is no such candidate. The recordset stays
// open on it.
std::optional<Question> fetch(Recordset &recordset, const QString &type, std::optional<int> value, int k);

// Stores 是否抽过 = "1" for the question at once (its own committed statement).
Outcome markDrawn(DbConnection &connection, qint64 id);

} // namespace UndrawnQuestions
