#pragma once

#include <QString>

#include <string_view>

// A worksheet column's letters from its 1-based number: 1 → A, 26 → Z,
// 27 → AA, 52 → AZ, 53 → BA, 256 → IV. Empty for numbers below 1.
QString columnLetters(int column);

// The 1-based column number of letters such as "AA" (case-insensitive);
// 0 when the text is not made of letters A–Z or names a column past XFD.
int columnNumber(QStringView letters);
int columnNumber(std::string_view letters);
