#include "ColumnLetters.h"

namespace {

// XFD, the last column of the widest worksheet any spreadsheet program writes.
constexpr int lastColumn = 16384;

} // namespace

QString columnLetters(int column)
{
    // Letters count in base 26 without a zero digit: Z is 26, the next one AA.
    QString letters;
    while (column > 0) {
        const int digit = (column - 1) % 26;
        letters.prepend(QChar(u'A' + digit));
        column = (column - 1) / 26;
    }
    return letters;
}

int columnNumber(QStringView letters)
{
    if (letters.isEmpty())
        return 0;
    int column = 0;
    for (const QChar c : letters) {
        const char16_t upper = c.toUpper().unicode();
        if (upper < u'A' || upper > u'Z')
            return 0;
        column = column * 26 + (upper - u'A' + 1);
        if (column > lastColumn)
            return 0;
    }
    return column;
}
