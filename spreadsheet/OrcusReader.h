#pragma once

#include "SheetReader.h"

#include <QByteArray>

// Office Open XML (.xlsx) and OpenDocument (.ods) workbooks through liborcus,
// with an import factory of our own that keeps only worksheet 1's cell texts.
class OrcusReader final : public SheetReader
{
public:
    enum class Format { Xlsx, Ods };
    explicit OrcusReader(Format format);

    SheetRead read(const QString &path) override;
    // The same from the file's bytes (the fuzz targets feed these).
    SheetRead readBytes(const QByteArray &bytes);

private:
    Format m_format;
};
