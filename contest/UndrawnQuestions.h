#pragma once

#include "Outcome.h"
#include "Question.h"

#include <QString>

#include <functional>
#include <optional>

class DbConnection;
class Recordset;

// The undrawn questions of one kind in the bank 题库: 类型 equal to the type,
// 是否抽过 exactly "0" and, when a value is given, 分值 exactly its decimal
// digits. Everything is compared as text and every value is bound. Rows are
// named by their rowid, so a bank whose 编号 repeats or is empty (a file made
// elsewhere) is drawn and marked row by row all the same.
// The recordset must be attached to the connection to use.
namespace UndrawnQuestions {

struct Count
{
    int n = 0;
    Outcome outcome; // a failed count says why, worded for the quiz master
};

Count count(Recordset &recordset, const QString &type, std::optional<int> value);

struct Draw
{
    enum class Result { Drawn, NoneLeft, Failed };
    Result result = Result::Failed;
    Question question; // the drawn one: 编号, 题目, 答案 and 限时
    int left = 0; // undrawn questions of the kind after this draw
    Outcome outcome; // why it failed, worded for the quiz master
};

// Counts the candidates, takes the one at position pick(n) in rowid order and
// stores its 是否抽过 = "1", all in one immediate transaction: no other
// connection can draw or change that row in between, and the mark is committed
// (or nothing is) before this returns.
Draw drawOne(Recordset &recordset, const QString &type, std::optional<int> value, const std::function<int(int)> &pick);

} // namespace UndrawnQuestions
