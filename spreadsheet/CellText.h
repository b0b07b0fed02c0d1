#pragma once

#include <QString>

// The text a spreadsheet shows for a cell value in its general format.
namespace CellText {

// A whole number as its digits ("30", never "30.0"), any other number as its
// shortest decimal ("2.5", "0.1"), far-off magnitudes as "1E+20".
QString number(double value);
QString boolean(bool value); // "TRUE" / "FALSE", as spreadsheet programs show them
// "2024-03-01", with " 08:30:00" when the time is not midnight.
QString dateTime(int year, int month, int day, int hour, int minute, double second);

} // namespace CellText
