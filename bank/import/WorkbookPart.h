#pragma once

#include "SheetImport.h"

// SheetImport::importWorkbook from the program's workbooks part: the readers
// and the zip library (with the crypto library it brings) are loaded at the
// first import, not at start-up. Safe to call from any thread.
namespace WorkbookPart {

SheetImport::Result importWorkbook(const QString &path);

// What the part offers, by this name.
using Import = void (*)(const QString &path, SheetImport::Result *result);
inline constexpr char entryName[] = "quizhost_import_workbook";

} // namespace WorkbookPart
