/*
 * Turns the first worksheet of a workbook into the bank editor's grid. importWorkbook reads the
 * sheet and refuses a failed read, an empty sheet or a sheet without any question row. Otherwise
 * it hands the cells to gridFromSheet, which builds the titles from row 1 and one grid row for
 * each later worksheet row, all of the same width.
 */
#include "SheetImport.h"

#include "BankColumns.h"
#include "ColumnLetters.h"
#include "QuestionRow.h"
#include "Workbook.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace SheetImport {

namespace {

QStringList titlesFrom(const SheetCells &sheet, int width)
{
    QStringList titles = BankColumns::titles();
    titles.resize(width);
    // An empty header keeps the title from BankColumns::titles() in the first BankColumns::count
    // columns; past them it gets the letters of its 1-based column number.
    for (int column = 0; column < width; ++column) {
        const QString header = sheet.cell(0, column);
        if (!header.isEmpty())
            titles[column] = header;
        else if (column >= BankColumns::count)
            titles[column] = columnLetters(column + 1); // the quiz master sees where it came from
    }
    return titles;
}

QStringList rowFrom(const SheetCells &sheet, int row, int width)
{
    QStringList cells;
    cells.reserve(width);
    for (int column = 0; column < width; ++column)
        cells.append(sheet.cell(row, column));
    // row is the sheet's 0-based index, so worksheet row 2 with an empty A is numbered 1.
    if (cells.at(0).isEmpty())
        cells[0] = QString::number(row);
    if (!cells.at(BankColumns::Type).isEmpty() && cells.at(BankColumns::DrawnFlag).isEmpty())
        cells[BankColumns::DrawnFlag] = u"0"_s;
    return cells;
}

} // namespace

ImportedGrid gridFromSheet(const SheetCells &sheet)
{
    const int width = std::max(BankColumns::count, sheet.columnCount());
    ImportedGrid grid;
    grid.titles = titlesFrom(sheet, width);
    grid.rows.reserve(std::max(0, sheet.rowCount() - 1));
    for (int row = 1; row < sheet.rowCount(); ++row)
        grid.rows.append(rowFrom(sheet, row, width));
    return grid;
}

Result importWorkbook(const QString &path)
{
    const SheetRead read = Workbook::readFirstSheet(path);
    if (!read.ok())
        return { {}, read.error };
    if (read.cells.rowCount() == 0)
        return { {}, Workbook::failureMessage(path, u"第一个工作表是空的"_s) };
    ImportedGrid grid = gridFromSheet(read.cells);
    const auto holdsQuestion = [](const QStringList &row) { return QuestionRow::holdsQuestion(row); };
    if (std::none_of(grid.rows.cbegin(), grid.rows.cend(), holdsQuestion))
        return { {}, Workbook::failureMessage(path, u"第一个工作表中没有题目（题目从第 2 行起，B 到 G 列）"_s) };
    return { grid, {} };
}

} // namespace SheetImport
