/*
 * Formats numbers, booleans and dates the way a spreadsheet's general format shows them, using
 * Qt's shortest round-trip digits for fractions.
 */
#include "CellText.h"

#include <QLocale>

#include <cmath>

using namespace Qt::StringLiterals;

namespace CellText {

QString number(double value)
{
    if (!std::isfinite(value))
        return u"#NUM!"_s;
    const double magnitude = std::fabs(value);
    // Below 1e15 a double still holds every whole number exactly.
    if (magnitude < 1e15 && value == std::trunc(value))
        return QString::number(static_cast<qint64>(value));
    // Fractions from 1e-6 up print in fixed notation, such as 2.5 as "2.5"; smaller or larger
    // magnitudes fall through to exponent form.
    if (magnitude >= 1e-6 && magnitude < 1e15)
        return QString::number(value, 'f', QLocale::FloatingPointShortest);
    return QString::number(value, 'E', QLocale::FloatingPointShortest);
}

QString boolean(bool value)
{
    return value ? u"TRUE"_s : u"FALSE"_s;
}

QString dateTime(int year, int month, int day, int hour, int minute, double second)
{
    const auto twoDigits = [](int n) { return QString::number(n).rightJustified(2, u'0'); };
    QString text = QString::number(year).rightJustified(4, u'0') + u'-' + twoDigits(month) + u'-' + twoDigits(day);
    // Seconds are clamped to 0–59 and truncated, so 59.9 shows as 59 and NaN as 0; a midnight time
    // with under one second leaves the date alone.
    const int wholeSeconds = std::isfinite(second) ? static_cast<int>(std::clamp(second, 0.0, 59.0)) : 0;
    if (hour != 0 || minute != 0 || wholeSeconds != 0)
        text += u' ' + twoDigits(hour) + u':' + twoDigits(minute) + u':' + twoDigits(wholeSeconds);
    return text;
}

} // namespace CellText
