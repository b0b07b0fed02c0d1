#pragma once

#include "SheetReader.h"

#include <QByteArray>

// Excel 97–2003 workbooks (.xls, BIFF8 in an OLE compound file): the first
// worksheet in workbook order, each cell as the text the sheet shows, formula
// cells by the result the file keeps for them, dates, times and percentages
// by the cell's format.
class XlsReader final : public SheetReader
{
public:
    SheetRead read(const QString &path, std::stop_token stop = {}) override;
    // The same from the file's bytes (the fuzz target feeds these).
    static SheetRead readBytes(const QByteArray &bytes, std::stop_token stop = {});
};
