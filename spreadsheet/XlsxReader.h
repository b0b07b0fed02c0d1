#pragma once

#include "SheetReader.h"

#include <QByteArray>

// Office Open XML workbooks (.xlsx): the first worksheet in workbook order,
// each cell as the text the sheet shows (shared, inline and rich-text strings,
// cached formula results, dates, times and percentages by the cell's format).
class XlsxReader final : public SheetReader
{
public:
    SheetRead read(const QString &path, std::stop_token stop = {}) override;
    // The same from the file's bytes (the fuzz target feeds these).
    static SheetRead readBytes(const QByteArray &bytes, std::stop_token stop = {});
};
