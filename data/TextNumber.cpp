/*
 * Copies only the leading sign, ASCII digits and one point of a text, then converts them with the
 * C locale, so the user's locale never changes the reading. textToInteger truncates and clamps
 * that number, and shortestDecimal writes a double back as fixed-point text.
 */
#include "TextNumber.h"

#include <QLocale>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

} // namespace

double textToNumber(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    QString number;
    if (i < text.size() && (text.at(i) == u'+' || text.at(i) == u'-'))
        number += text.at(i++);
    bool anyDigit = false;
    while (i < text.size() && isAsciiDigit(text.at(i))) {
        number += text.at(i++);
        anyDigit = true;
    }
    if (i < text.size() && text.at(i) == u'.') {
        number += text.at(i++);
        while (i < text.size() && isAsciiDigit(text.at(i))) {
            number += text.at(i++);
            anyDigit = true;
        }
    }
    // A sign or a point alone, as in "-" or ".", holds no digit and reads 0.
    if (!anyDigit)
        return 0;
    if (number.endsWith(u'.'))
        number.chop(1);
    // A bare leading point gets a zero before it: ".5" becomes "0.5" and "-.5" becomes "-0.5".
    if (number.startsWith(u'.') || number.startsWith(u"-."_s) || number.startsWith(u"+."_s))
        number.insert(number.indexOf(u'.'), u'0');
    bool ok = false;
    const double value = QLocale::c().toDouble(number, &ok);
    // Only a number past the double range fails here; it reads as that range's end.
    if (!ok)
        return number.startsWith(u'-') ? -std::numeric_limits<double>::max() : std::numeric_limits<double>::max();
    return value;
}

int textToInteger(const QString &text)
{
    const double value = std::trunc(textToNumber(text));
    // A value at or past the int limits clamps to them; trunc has already dropped the fraction, so
    // "-2.9" gives -2.
    if (value >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (value <= double(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return int(value);
}

QString shortestDecimal(double value)
{
    // Plain digits, never an exponent, and rounded to a billionth: a countdown
    // from "10.1" reads 3.1, not 3.0999999999999996, and 900001 goes on to 900000.
    QString text = QString::number(value, 'f', 9);
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    // A small negative such as -0.0000000001 rounds to "-0.000000000", which the trimming leaves
    // as "-0", written here as 0.
    if (text == u"-0"_s)
        text = u"0"_s;
    return text;
}
