#pragma once

#include <QList>
#include <QString>
#include <QStringList>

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

    enum class Store { Stored, TooManyCells, TooMuchText };
    // Empty texts and columns past the read width are dropped without widening
    // the range. Anything but Stored leaves the cells as they were.
    Store setCell(int row, int column, const QString &text);
    // The reason for a refused store, fit to show the quiz master.
    static QString reason(Store refusal);

private:
    QList<QStringList> m_rows; // ragged: each row only as long as its last stored cell
    int m_columnCount = 0;
    qint64 m_textChars = 0;
};
