/*
 * Exports the results to a file whose suffix picks the format: .xlsx, .csv or .pdf. exportFile
 * opens its own connection to data.mdb and loads banner.jpg as the title picture; write then reads
 * all results in one snapshot, builds the whole file in memory and only then saves it through
 * ReplacingFile. Each stage stops at its first failure with a Chinese message naming the file.
 */
#include "ResultsExport.h"

#include "ContestDatabase.h"
#include "DbConnection.h"
#include "ProgramPaths.h"
#include "ReplacingFile.h"
#include "ResultsCsv.h"
#include "ResultsData.h"
#include "ResultsPdf.h"
#include "ResultsWorkbook.h"
#include "SystemErrorText.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

enum class Kind { Workbook, Csv, Pdf, Unknown };

// The suffix is compared in lower case, so "成绩.XLSX" is a workbook; a name without a suffix is
// Unknown.
Kind kindOf(const QString &target)
{
    const QString suffix = QFileInfo(target).suffix().toLower();
    if (suffix == u"xlsx"_s)
        return Kind::Workbook;
    if (suffix == u"csv"_s)
        return Kind::Csv;
    if (suffix == u"pdf"_s)
        return Kind::Pdf;
    return Kind::Unknown;
}

Outcome build(Kind kind, const ResultsData &data, const QByteArray &titlePicture, QByteArray &bytes)
{
    switch (kind) {
    case Kind::Workbook:
        return ResultsWorkbook::build(data, bytes);
    case Kind::Csv:
        bytes = ResultsCsv::standings(data);
        return Outcome::success();
    // The PDF writer is given a buffer over bytes, so the PDF is built in memory like the other
    // kinds.
    case Kind::Pdf: {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        return ResultsPdf::write(data, titlePicture, buffer);
    }
    case Kind::Unknown:
        break;
    }
    return Outcome::failure(u"未知的文件类型"_s);
}

Outcome save(const QString &target, const QByteArray &bytes)
{
    const QFileInfo info(target);
    const QString shown = QDir::toNativeSeparators(info.absoluteFilePath());
    // A link that points to a folder passes this check: the link itself is then replaced.
    if (info.isDir() && !info.isSymLink())
        return Outcome::failure(u"无法保存成绩：“%1”是一个文件夹。"_s.arg(shown));
    // A link at the name is replaced, never written through: the file it
    // points to may be anything, and the user asked for a file at this name.
    ReplacingFile file(target);
    if (!file.open())
        return Outcome::failure(u"无法保存成绩到“%1”：%2"_s.arg(shown, file.errorString()));
    if (!file.write(bytes) || !file.commit())
        return Outcome::failure(u"无法保存成绩到“%1”：%2。原有的文件保持原样。"_s.arg(shown, file.errorString()));
    return Outcome::success();
}

} // namespace

Outcome ResultsExport::write(DbConnection &connection, const QString &target, const QByteArray &titlePicture)
{
    const Kind kind = kindOf(target);
    // The name is checked before the database is read, so nothing is read for a file that could
    // not be written.
    if (kind == Kind::Unknown) {
        return Outcome::failure(
            u"无法导出成绩到“%1”：文件名须以 .xlsx、.csv 或 .pdf 结尾。"_s.arg(QDir::toNativeSeparators(target)));
    }
    ResultsData data;
    if (const Outcome read = Results::read(connection, data); !read)
        return read;
    QByteArray bytes;
    if (const Outcome built = build(kind, data, titlePicture, bytes); !built)
        return Outcome::failure(u"无法生成成绩文件：%1"_s.arg(built.error));
    return save(target, bytes);
}

Outcome ResultsExport::exportFile(const QString &databaseFolder, const QString &pictureFolder, const QString &target)
{
    const QString path = ContestDatabase::filePath(databaseFolder);
    const QString shown = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    // A missing database file is reported before any connection is opened.
    if (!QFileInfo(path).isFile())
        return Outcome::failure(u"找不到数据库文件“%1”。"_s.arg(shown));
    DbConnection connection;
    if (!connection.open(path)) {
        // Held by another program: said as the contest screen says it.
        const Outcome cause = connection.lastFailure();
        // Only a busy file gets the database wording with its path; any other failure passes the
        // connection's own message on.
        if (cause.isBusy())
            return Outcome::databaseFailure(u"无法导出成绩：无法打开数据库文件“%1”"_s.arg(shown), path, cause);
        return Outcome::failure(cause.error);
    }
    QFile picture(ProgramPaths::join(pictureFolder, u"banner.jpg"_s));
    // A missing or unreadable banner.jpg gives an empty picture, and the export still goes on.
    const QByteArray titlePicture = picture.open(QIODevice::ReadOnly) ? picture.readAll() : QByteArray();
    return write(connection, target, titlePicture);
}
