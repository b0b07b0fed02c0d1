#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <array>

// The bank grid's columns: column 0 numbers the rows, columns 1 to 6 hold the
// six stored fields of a question in table order. An imported worksheet maps
// onto them column for column (A the number, B to G the fields).
namespace BankColumns {

enum Column { Number = 0, Type = 1, Text = 2, Answer = 3, TimeLimit = 4, Value = 5, DrawnFlag = 6 };

inline constexpr int count = 7;
inline constexpr int fieldCount = 6;
inline constexpr int numberKind = 2; // kind code of the number column
inline constexpr int textKind = 1; // kind code of an editable text column

QStringList titles();
QList<int> widths();
QList<int> kindCodes();

} // namespace BankColumns

// The six fields of one grid row, grid columns 1 to 6.
using BankFields = std::array<QString, BankColumns::fieldCount>;
