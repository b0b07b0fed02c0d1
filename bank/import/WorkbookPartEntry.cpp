#include "WorkbookPart.h"

// The workbooks part's entry: the import as the program's own command reads.
extern "C" Q_DECL_EXPORT void quizhost_import_workbook(const QString &path, SheetImport::Result *result)
{
    *result = SheetImport::importWorkbook(path);
}

static_assert(std::is_same_v<decltype(&quizhost_import_workbook), WorkbookPart::Import>);
