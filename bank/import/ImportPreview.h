#pragma once

#include "ImportedGrid.h"
#include "SheetImport.h"

#include <QByteArray>
#include <QString>

#include <optional>

// The text form of an imported grid that `quizhost --import-preview FILE`
// prints: one line per grid row, the title row first, cells separated by a
// tab; a tab, line break, carriage return or backslash inside a cell is
// written as \t, \n, \r or \\. UTF-8.
namespace ImportPreview {

QString escapeCell(const QString &cell);
QByteArray toText(const ImportedGrid &grid);
// The grid back from its text; nullopt when the text is not of that form.
std::optional<ImportedGrid> fromText(const QByteArray &text);

// The command's output for an import: prints the grid to stdout and returns
// 0, or prints the reason to stderr and returns 1.
int print(const SheetImport::Result &imported);

} // namespace ImportPreview
