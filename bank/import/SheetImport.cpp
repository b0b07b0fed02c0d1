#include "SheetImport.h"

#include "ColumnLetters.h"
#include "Workbook.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace SheetImport {

namespace {

constexpr int gridColumns = 7;
constexpr int typeColumn = 1;
constexpr int flagColumn = 6;

QStringList titlesFrom(const SheetCells &sheet, int width)
{
    QStringList titles = standardTitles();
    titles.resize(width);
    for (int column = 0; column < width; ++column) {
        const QString header = sheet.cell(0, column);
        if (!header.isEmpty())
            titles[column] = header;
        else if (column >= gridColumns)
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
    if (cells.at(0).isEmpty())
        cells[0] = QString::number(row);
    if (!cells.at(typeColumn).isEmpty() && cells.at(flagColumn).isEmpty())
        cells[flagColumn] = u"0"_s;
    return cells;
}

bool hasQuestion(const QStringList &row)
{
    return std::any_of(row.begin() + 1, row.begin() + gridColumns, [](const QString &cell) { return !cell.isEmpty(); });
}

} // namespace

QStringList standardTitles()
{
    return { u"题号"_s, u"题型"_s, u"题                   目"_s, u"答       案"_s, u"限时"_s, u"分值"_s,
        u"是否抽过"_s };
}

ImportedGrid gridFromSheet(const SheetCells &sheet)
{
    const int width = std::max(gridColumns, sheet.columnCount());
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
    if (std::none_of(grid.rows.cbegin(), grid.rows.cend(), hasQuestion))
        return { {}, Workbook::failureMessage(path, u"第一个工作表中没有题目（题目从第 2 行起，B 到 G 列）"_s) };
    return { grid, {} };
}

} // namespace SheetImport
