#pragma once

#include "ImportedGrid.h"
#include "SheetCells.h"

#include <QString>

namespace SheetImport {

// Worksheet row 1's non-empty cells become the titles, rows 2… the question
// rows, column A their numbers (a row's own number where A is empty). The grid
// replaces what was there: an empty worksheet cell gives an empty grid cell.
// It always keeps its seven columns (BankColumns), and a row with a 类型 but
// without a flag gets "0", so it can be drawn.
ImportedGrid gridFromSheet(const SheetCells &sheet);

struct Result
{
    ImportedGrid grid;
    QString error; // names the file and the reason; empty on success
    bool ok() const { return error.isEmpty(); }
};

// Reads worksheet 1 of the workbook and converts it. A worksheet without any
// question row is refused too, so a wrong file never empties the grid.
Result importWorkbook(const QString &path);

} // namespace SheetImport
