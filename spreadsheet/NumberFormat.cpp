#include "NumberFormat.h"

#include "CellText.h"

#include <QDate>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// The format code's first section without its literal texts, escaped
// characters and bracketed colours or conditions, lower-cased.
QString formatLetters(QStringView code)
{
    QString letters;
    bool quoted = false;
    bool bracketed = false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code.at(i);
        if (quoted) {
            quoted = c != u'"';
        } else if (bracketed) {
            // Elapsed hours, minutes or seconds: "[h]:mm" counts past a day.
            if (c == u']')
                bracketed = false;
            else if (QStringLiteral("hHmMsS").contains(c))
                letters += u'[';
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u'[') {
            bracketed = true;
        } else if (c == u'\\' || c == u'_' || c == u'*') {
            ++i; // the next character is shown as it is, or is padding
        } else if (c == u';') {
            break;
        } else {
            letters += c.toLower();
        }
    }
    return letters;
}

int percentDecimals(const QString &letters)
{
    const qsizetype point = letters.indexOf(u'.');
    if (point < 0)
        return 0;
    int decimals = 0;
    for (qsizetype i = point + 1; i < letters.size() && (letters.at(i) == u'0' || letters.at(i) == u'#'); ++i)
        ++decimals;
    return decimals;
}

// Day 1 of the 1900 system is 1900-01-01, and it counts a 29 February 1900
// that never was (serial 60); the 1904 system counts from 1904-01-01 as day 0.
QDate serialDate(qint64 days, bool dates1904)
{
    if (dates1904)
        return QDate(1904, 1, 1).addDays(days);
    if (days < 60)
        return QDate(1899, 12, 31).addDays(days);
    return QDate(1899, 12, 30).addDays(days);
}

QString twoDigits(qint64 n)
{
    return QString::number(n).rightJustified(2, u'0');
}

// "hh:mm:ss"; the hours go on past a day.
QString clockText(qint64 seconds)
{
    return twoDigits(seconds / 3600) + u':' + twoDigits(seconds / 60 % 60) + u':' + twoDigits(seconds % 60);
}

} // namespace

NumberFormat NumberFormat::fromCode(QStringView code)
{
    QString letters = formatLetters(code);
    letters.remove(u"general"_s); // the number as it is, which "e" of an era must not read into
    if (letters.contains(u'%'))
        return { Kind::Percent, percentDecimals(letters) };
    if (letters.contains(u'['))
        return { Kind::Elapsed, 0 };
    // "e" alone is no date: "0.00E+00" is a number.
    const bool date = letters.contains(u'y') || letters.contains(u'd');
    const bool time = letters.contains(u'h') || letters.contains(u's');
    // "m" alone is a month: "mmm yyyy" is a date, "mm:ss" has its seconds.
    const bool month = !time && letters.contains(u'm');
    if ((date || month) && time)
        return { Kind::DateTime, 0 };
    if (date || month)
        return { Kind::Date, 0 };
    if (time)
        return { Kind::Time, 0 };
    return {};
}

NumberFormat NumberFormat::builtIn(int id)
{
    if (id == 9)
        return { Kind::Percent, 0 };
    if (id == 10)
        return { Kind::Percent, 2 };
    if ((id >= 14 && id <= 17) || (id >= 27 && id <= 36) || (id >= 50 && id <= 58))
        return { Kind::Date, 0 }; // 27–36 and 50–58: the East Asian date formats
    if (id == 22)
        return { Kind::DateTime, 0 };
    if ((id >= 18 && id <= 21) || (id >= 45 && id <= 47))
        return { Kind::Time, 0 };
    return {};
}

QString NumberFormat::text(double value, bool dates1904) const
{
    if (kind == Kind::General || !std::isfinite(value))
        return CellText::number(value);
    if (kind == Kind::Percent)
        return QString::number(value * 100, 'f', decimals) + u'%';
    // Dates before the system's start or past the year 9999 are shown as numbers.
    if (value < 0 || value >= 2958466)
        return CellText::number(value);
    qint64 seconds = std::llround(value * 86400.0);
    if (kind == Kind::Elapsed)
        return clockText(seconds);
    const qint64 days = seconds / 86400;
    seconds %= 86400;
    const QString time = clockText(seconds);
    if (kind == Kind::Time && days == 0)
        return time;
    const QDate date = serialDate(days, dates1904);
    QString text = date.toString(u"yyyy-MM-dd"_s);
    // A date format shows the day alone; any other shows a time of day too.
    if (kind != Kind::Date && seconds != 0)
        text += u' ' + time;
    return text;
}
