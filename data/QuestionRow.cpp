/*
 * Grid column c becomes field c - 1, column 0 being the row number. A row holds a question when
 * any field before the drawn flag's is non-empty.
 */
#include "QuestionRow.h"

#include <algorithm>

bool QuestionRow::holdsQuestion(const BankFields &fields)
{
    return std::any_of(fields.cbegin(), fields.cbegin() + (BankColumns::DrawnFlag - 1),
        [](const QString &field) { return !field.isEmpty(); });
}

bool QuestionRow::holdsQuestion(const QStringList &gridRow)
{
    return holdsQuestion(fieldsOf(gridRow));
}

BankFields QuestionRow::fieldsOf(const QStringList &gridRow)
{
    BankFields fields;
    for (int c = BankColumns::Type; c < BankColumns::count; ++c)
        fields[std::size_t(c - 1)] = gridRow.value(c);
    return fields;
}
