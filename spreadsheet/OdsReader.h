#pragma once

#include "SheetReader.h"

#include <QByteArray>

// OpenDocument spreadsheets (.ods): the first table of content.xml, each cell
// as the text the sheet shows: its paragraphs joined by line breaks, or its
// number, date, time, percentage or truth value. Repeated rows and columns
// are counted, never spelled out beyond the used range.
class OdsReader final : public SheetReader
{
public:
    SheetRead read(const QString &path, std::stop_token stop = {}) override;
    // The same from the file's bytes (the fuzz target feeds these).
    static SheetRead readBytes(const QByteArray &bytes, std::stop_token stop = {});
};
