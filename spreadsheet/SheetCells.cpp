#include "SheetCells.h"

#include "ReadLimits.h"

#include <algorithm>

QString SheetCells::cell(int row, int column) const
{
    if (row < 0 || row >= m_rows.size() || column < 0)
        return {};
    const QStringList &cells = m_rows.at(row);
    return column < cells.size() ? cells.at(column) : QString();
}

SheetCells::Store SheetCells::setCell(int row, int column, const QString &text)
{
    if (text.isEmpty() || row < 0 || column < 0 || column >= ReadLimits::maxColumns)
        return Store::Stored;
    const qint64 rows = std::max<qint64>(row + 1LL, m_rows.size());
    const qint64 columns = std::max(column + 1, m_columnCount);
    if (rows * columns > ReadLimits::maxCells)
        return Store::TooManyCells;
    const qint64 replaced = cell(row, column).size();
    if (m_textChars - replaced + text.size() > ReadLimits::maxTextChars)
        return Store::TooMuchText;

    if (row >= m_rows.size())
        m_rows.resize(row + 1);
    QStringList &cells = m_rows[row];
    if (column >= cells.size())
        cells.resize(column + 1);
    cells[column] = text;
    m_columnCount = static_cast<int>(columns);
    m_textChars += text.size() - replaced;
    return Store::Stored;
}

QString SheetCells::reason(Store refusal)
{
    switch (refusal) {
    case Store::TooManyCells:
        return ReadLimits::tooManyCells();
    case Store::TooMuchText:
        return ReadLimits::tooMuchText();
    case Store::Stored:
        break;
    }
    return {};
}
