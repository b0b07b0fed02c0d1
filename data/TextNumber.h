#pragma once

#include <QString>

// Stored and typed texts become numbers by their leading number: optional
// blanks, a sign, digits and a decimal fraction ("28pt" reads 28). A text that
// does not begin with a number gives 0.
double textToNumber(const QString &text);
// The leading number truncated toward zero, clamped to the int range.
int textToInteger(const QString &text);
// The shortest plain decimal form, rounded to a billionth: 29, 0, -1, 9.5.
QString shortestDecimal(double value);
