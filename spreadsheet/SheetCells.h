#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class ReadBudget;

// Worksheet 1's used range, read from A1 through the last row and column that
// hold a non-empty cell, as the texts the spreadsheet shows. An empty cell is
// the empty text. Storing refuses anything past the read limits.
class SheetCells final
{
public:
    int rowCount() const { return static_cast<int>(m_rows.size()); }
    int columnCount() const { return m_columnCount; }
    // 0-based; the empty text outside the range.
    QString cell(int row, int column) const;

    enum class Store { Stored, TooManyCells, TooMuchText, OverBudget };
    // Empty texts and columns past the read width are dropped without widening
    // the range. Anything but Stored leaves the texts as they were.
    Store setCell(int row, int column, const QString &text);
    // The same, counting what the cells keep against a read's budget: a text
    // of the workbook's shared strings is counted there, the cell holds a
    // second reference to it.
    enum class Text { Own, Shared };
    Store setCell(int row, int column, const QString &text, ReadBudget &budget, Text kept = Text::Own);
    // The reason for a refused store, fit to show the quiz master.
    static QString reason(Store refusal);
    static QString reason(Store refusal, const ReadBudget &budget);

private:
    Store store(int row, int column, const QString &text, ReadBudget *budget, Text kept);

    QList<QStringList> m_rows; // ragged: each row only as long as its last stored cell
    int m_columnCount = 0;
    qint64 m_textChars = 0;
};
