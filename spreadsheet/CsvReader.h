#pragma once

#include "SheetReader.h"

#include <QByteArray>

// Comma-separated text (.csv) as spreadsheet programs write it: quoted fields
// may hold commas, doubled quotes and line breaks. UTF-8 with or without a
// byte order mark, UTF-16 with one, and otherwise GB18030, which spreadsheet
// programs write for Chinese text by default.
class CsvReader final : public SheetReader
{
public:
    SheetRead read(const QString &path) override;
    static SheetRead parse(const QByteArray &bytes);
};
