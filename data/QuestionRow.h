#pragma once

#include "BankColumns.h"

#include <QStringList>

// What makes a row of the bank grid a question: asked by the import, its
// summary and the save alike, so the count an import reports is the count a
// save stores.
namespace QuestionRow {

// A question when any of 类型, 题目, 答案, 限时 and 分值 holds text. A flag alone
// makes none: a row cleared of its question is dropped whatever its flag says.
bool holdsQuestion(const BankFields &fields);
// The same for a whole grid row: column 0 its number, then the six fields.
bool holdsQuestion(const QStringList &gridRow);

// The six fields of a whole grid row; missing cells are empty.
BankFields fieldsOf(const QStringList &gridRow);

} // namespace QuestionRow
