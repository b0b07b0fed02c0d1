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
    const QByteArray latin1 = letters.toLatin1();
    return columnNumber(std::string_view(latin1.constData(), static_cast<size_t>(latin1.size())));
}

int columnNumber(std::string_view letters)
{
    if (letters.empty())
        return 0;
    int column = 0;
    for (const char c : letters) {
        const char upper = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
        if (upper < 'A' || upper > 'Z')
            return 0;
        column = column * 26 + (upper - 'A' + 1);
        if (column > lastColumn)
            return 0;
    }
    return column;
}
