/*
 * Picks a workbook's format from its first bytes and its name, then sends the path to the matching
 * reader. checkAndRead first refuses a missing path, a folder, a file over the size limit or an
 * empty file. readFirstSheet puts the file's full path in front of any reason. detectFormat goes
 * by the file's signature before its suffix; only a file with neither signature is read as CSV,
 * and only when named .csv or .txt.
 */
#include "Workbook.h"

#include "CsvReader.h"
#include "OdsReader.h"
#include "ReadLimits.h"
#include "XlsReader.h"
#include "XlsxReader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace Workbook {

namespace {

constexpr QByteArrayView oleSignature("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
constexpr QByteArrayView zipSignature("PK\x03\x04", 4);
// An OpenDocument file starts with its uncompressed "mimetype" entry.
constexpr QByteArrayView odsMimetype("mimetypeapplication/vnd.oasis.opendocument.spreadsheet");
// In a zip local file header the entry's name starts after 30 bytes of fixed fields.
constexpr qsizetype zipNameOffset = 30;

// Password-protected .xlsx files are OLE containers holding this stream.
bool isEncryptedOoxml(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // The stream's name is searched for as UTF-16 code units anywhere in the first part of the
    // file, up to the size limit.
    const QByteArray bytes = file.read(ReadLimits::maxFileBytes);
    const QString name = u"EncryptedPackage"_s;
    const QByteArrayView utf16(reinterpret_cast<const char *>(name.utf16()), name.size() * 2);
    return bytes.contains(utf16);
}

SheetRead readAs(Format format, const QString &path, std::stop_token stop)
{
    switch (format) {
    case Format::Xls: {
        SheetRead read = XlsReader().read(path, stop);
        // Only a failed .xls read is checked for encryption, so a readable file costs no second
        // read.
        if (!read.ok() && isEncryptedOoxml(path))
            return SheetRead::failure(u"工作簿设有密码，请在表格程序中取消密码后再导入"_s);
        return read;
    }
    case Format::Xlsx:
        return XlsxReader().read(path, std::move(stop));
    case Format::Ods:
        return OdsReader().read(path, std::move(stop));
    case Format::Csv:
        return CsvReader().read(path, std::move(stop));
    case Format::Unknown:
        break;
    }
    return SheetRead::failure(u"不是可以导入的表格文件（可导入 .xls、.xlsx、.ods 和 .csv）"_s);
}

SheetRead checkAndRead(const QString &path, std::stop_token stop)
{
    const QFileInfo info(path);
    if (!info.exists())
        return SheetRead::failure(u"文件不存在"_s);
    if (info.isDir())
        return SheetRead::failure(u"这是一个文件夹，不是文件"_s);
    if (info.size() > ReadLimits::maxFileBytes)
        return SheetRead::failure(ReadLimits::fileTooLarge());
    if (info.size() == 0)
        return SheetRead::failure(u"文件是空的"_s);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return SheetRead::failure(u"文件无法打开（没有读取权限？）"_s);
    // 256 bytes cover the name at offset 30 plus the OpenDocument mimetype text.
    const QByteArray head = file.read(256);
    file.close();
    return readAs(detectFormat(head, info.fileName()), path, std::move(stop));
}

} // namespace

Format detectFormat(QByteArrayView head, const QString &fileName)
{
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (head.startsWith(oleSignature))
        return Format::Xls;
    if (head.startsWith(zipSignature)) {
        // A zip counts as OpenDocument if its first entry is the mimetype, or if the file is named
        // .ods; every other zip is read as .xlsx.
        if ((head.size() > zipNameOffset && head.sliced(zipNameOffset).startsWith(odsMimetype)) || suffix == u"ods"_s)
            return Format::Ods;
        return Format::Xlsx;
    }
    if (suffix == u"csv"_s || suffix == u"txt"_s)
        return Format::Csv;
    return Format::Unknown;
}

SheetRead readFirstSheet(const QString &path, std::stop_token stop)
{
    SheetRead read = checkAndRead(path, std::move(stop));
    if (!read.ok())
        read.error = failureMessage(path, read.error);
    return read;
}

QString failureMessage(const QString &path, const QString &reason)
{
    // The path is made absolute and given in the platform's separators.
    return u"无法导入文件“"_s + QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()) + u"”："_s + reason;
}

} // namespace Workbook
