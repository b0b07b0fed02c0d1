#pragma once

#include "SheetReader.h"

#include <QByteArray>

// Comma- or tab-separated text (.csv, .txt) as spreadsheet programs write it:
// the first line decides the separator (a tab outside quotes makes the file
// tab-separated); quoted fields may hold separators, doubled quotes and line
// breaks. UTF-8 with or without a byte order mark, UTF-16 with one, and
// otherwise GB18030, which spreadsheet programs write for Chinese by default.
class CsvReader final : public SheetReader
{
public:
    SheetRead read(const QString &path, std::stop_token stop = {}) override;
    static SheetRead parse(const QByteArray &bytes, std::stop_token stop = {});
};
