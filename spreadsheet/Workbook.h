#pragma once

#include "SheetReader.h"

#include <QByteArrayView>
#include <QString>

#include <stop_token>

namespace Workbook {

enum class Format { Xls, Xlsx, Ods, Csv, Unknown };

// The format by the file's first bytes; the name's suffix only decides
// between formats the bytes cannot tell apart (text is CSV when named .csv
// or .txt, a ZIP without its mimetype entry first is .ods when named so).
Format detectFormat(QByteArrayView head, const QString &fileName);

// Worksheet 1 of the workbook at path, in whatever supported format it is.
// A failure's error names the file and the reason, fit to show as it is.
// A stop requested through stop ends the read within moments, as a failure.
SheetRead readFirstSheet(const QString &path, std::stop_token stop = {});

// "无法导入文件“path”：reason", the path in full.
QString failureMessage(const QString &path, const QString &reason);

} // namespace Workbook
