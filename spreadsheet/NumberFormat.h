#pragma once

#include <QString>
#include <QStringView>

// How a cell's number format shows its value, as far as the import cares: a
// date, a time, a percentage, or the number itself. The one place every
// reader asks how a formatted number reads.
struct NumberFormat
{
    enum class Kind { General, Date, Time, DateTime, Elapsed, Percent };
    Kind kind = Kind::General;
    int decimals = 0; // of a percentage: "0.00%" has 2

    // From a format code such as "yyyy-mm-dd", "h:mm AM/PM" or "0.0%".
    static NumberFormat fromCode(QStringView code);
    // The built-in formats of the spreadsheet file formats by id: 9 and 10
    // percentages, 14–17 and 22 dates, 18–21 and 45–47 times.
    static NumberFormat builtIn(int id);

    // The text of a spreadsheet's number (a date's serial day number) in this
    // format: "2024-03-01", "2024-03-01 08:30:00", "08:30:00", "36:00:00"
    // (elapsed hours), "50%", or
    // the plain number where the value fits no date.
    QString text(double value, bool dates1904 = false) const;
};
