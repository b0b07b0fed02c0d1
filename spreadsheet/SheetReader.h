#pragma once

#include "SheetCells.h"

#include <QString>

#include <stop_token>

// What a reader made of a file: the cells of worksheet 1, or why it could not.
struct SheetRead
{
    SheetCells cells;
    QString error; // the reason alone, in Chinese; empty on success

    bool ok() const { return error.isEmpty(); }
    static SheetRead failure(const QString &why) { return { {}, why }; }
};

// The file's bytes (up to one byte past the size limit, for the reader to
// refuse) given to parse; the reason when the file cannot be opened.
SheetRead readFileWith(
    const QString &path, std::stop_token stop, SheetRead (*parse)(const QByteArray &bytes, std::stop_token stop));

// Reads worksheet 1 of one workbook format.
class SheetReader
{
public:
    virtual ~SheetReader() = default;
    // A stop requested through stop ends the read promptly, as a failure.
    virtual SheetRead read(const QString &path, std::stop_token stop = {}) = 0;
};
