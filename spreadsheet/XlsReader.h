#pragma once

#include "SheetReader.h"

// Excel 97–2003 workbooks (.xls, BIFF8) through FreeXL.
class XlsReader final : public SheetReader
{
public:
    SheetRead read(const QString &path) override;
};
