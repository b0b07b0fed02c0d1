/*
 * Stores worksheet texts in a ragged list of rows that grows only as far as each stored cell
 * needs. Both setCell overloads go through store, which checks the cell limit, the text limit and
 * then an optional read budget before it writes. reason turns a refusal into its message.
 */
#include "SheetCells.h"

#include "ReadBudget.h"
#include "ReadLimits.h"

#include <algorithm>

QString SheetCells::cell(int row, int column) const
{
    // Any position outside the stored rows or past a row's length reads as the empty text.
    if (row < 0 || row >= m_rows.size() || column < 0)
        return {};
    const QStringList &cells = m_rows.at(row);
    return column < cells.size() ? cells.at(column) : QString();
}

SheetCells::Store SheetCells::setCell(int row, int column, const QString &text)
{
    return store(row, column, text, nullptr, Text::Own);
}

SheetCells::Store SheetCells::setCell(int row, int column, const QString &text, ReadBudget &budget, Text kept)
{
    return store(row, column, text, &budget, kept);
}

SheetCells::Store SheetCells::store(int row, int column, const QString &text, ReadBudget *budget, Text kept)
{
    if (text.isEmpty() || row < 0 || column < 0 || column >= ReadLimits::maxColumns)
        return Store::Stored;
    // The range always starts at A1: storing at row 999, column 999 gives 1000 × 1000 cells and is
    // allowed, while row 1000 is refused.
    const qint64 rows = std::max<qint64>(row + 1LL, m_rows.size());
    const qint64 columns = std::max(column + 1, m_columnCount);
    if (rows * columns > ReadLimits::maxCells)
        return Store::TooManyCells;
    // A replaced text's characters come off the total, so overwriting a cell is not counted twice.
    const qint64 replaced = cell(row, column).size();
    if (m_textChars - replaced + text.size() > ReadLimits::maxTextChars)
        return Store::TooMuchText;

    // The lists' capacities are counted, not their sizes: that is what they
    // hold. A replaced text is not given back: the count only grows.
    const qsizetype rowsBefore = m_rows.capacity();
    if (row >= m_rows.size())
        m_rows.resize(row + 1);
    QStringList &cells = m_rows[row];
    const qsizetype cellsBefore = cells.capacity();
    if (column >= cells.size())
        cells.resize(column + 1);
    // The overload without a budget counts nothing here.
    if (budget) {
        const qint64 cost = (m_rows.capacity() - rowsBefore) * qint64(sizeof(QStringList))
            + (cells.capacity() - cellsBefore) * qint64(sizeof(QString))
            + (kept == Text::Own ? ReadBudget::stringCost(text.size()) : 0);
        if (!budget->take(cost))
            return Store::OverBudget;
    }
    cells[column] = text;
    // columns is a maximum, so the column count only grows.
    m_columnCount = static_cast<int>(columns);
    m_textChars += text.size() - replaced;
    return Store::Stored;
}

QString SheetCells::reason(Store refusal, const ReadBudget &budget)
{
    // An OverBudget refusal takes its reason from the budget, which says whether the read was
    // cancelled or ran over.
    return refusal == Store::OverBudget ? budget.reason() : reason(refusal);
}

QString SheetCells::reason(Store refusal)
{
    switch (refusal) {
    case Store::TooManyCells:
        return ReadLimits::tooManyCells();
    case Store::TooMuchText:
        return ReadLimits::tooMuchText();
    case Store::Stored:
    case Store::OverBudget: // the budget says why
        break;
    }
    return {};
}
