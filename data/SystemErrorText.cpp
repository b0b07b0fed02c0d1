/*
 * Maps errno values, system texts and SQLite result codes onto a few kinds, each with its fixed
 * Chinese wording; anything unmatched gets the generic system-error words with the original text
 * in brackets. fromText first turns a text back into an errno, comparing it with Qt's fixed
 * English texts and then with strerror's texts for the known errors, so both sources meet in
 * kindOfErrno. fromFile goes through fromText. fromSqlite sorts by the primary code, and for open
 * and I/O failures it uses the system errno where that names a kind.
 */
#include "SystemErrorText.h"

#include <QFileDevice>

#include <sqlite3.h>

#include <cerrno>
#include <cstring>

using namespace Qt::StringLiterals;

namespace {

enum class Kind { NotFound, NoPermission, DiskFull, ReadOnly, InUse, Damaged, Other };

QString words(Kind kind, const QString &systemText)
{
    switch (kind) {
    case Kind::NotFound:
        return u"找不到文件或文件夹"_s;
    case Kind::NoPermission:
        return u"没有权限"_s;
    case Kind::DiskFull:
        return u"磁盘已满"_s;
    case Kind::ReadOnly:
        return u"文件或磁盘是只读的"_s;
    case Kind::InUse:
        return u"文件正被其他程序使用"_s;
    case Kind::Damaged:
        return u"文件已损坏，或不是本程序的数据库"_s;
    case Kind::Other:
        break;
    }
    // Trimmed, so an all-blank system text gives the plain words without empty brackets.
    const QString detail = systemText.trimmed();
    return detail.isEmpty() ? u"系统错误"_s : u"系统错误（%1）"_s.arg(detail);
}

Kind kindOfErrno(int error)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return Kind::NotFound;
    case EACCES:
    case EPERM:
        return Kind::NoPermission;
    case ENOSPC:
    case EDQUOT:
        return Kind::DiskFull;
    case EROFS:
        return Kind::ReadOnly;
    case EBUSY:
    case ETXTBSY:
        return Kind::InUse;
    default:
        return Kind::Other;
    }
}

// strerror words the text in the C library's current locale, and it is read back with the local
// 8-bit codec.
QString systemText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Qt gives these four in English whatever the system's language; the rest
// as the C library words them.
int errnoOfText(const QString &text)
{
    static const struct
    {
        const char *english;
        int error;
    } qtTexts[] = {
        { "No such file or directory", ENOENT },
        { "Permission denied", EACCES },
        { "No space left on device", ENOSPC },
        { "Too many open files", EMFILE },
    };
    for (const auto &known : qtTexts) {
        if (text == QLatin1StringView(known.english))
            return known.error;
    }
    // Only the errors kindOfErrno sorts into a kind are tried; a text that matches none gives 0,
    // which kindOfErrno takes as Other.
    for (const int error : { ENOENT, ENOTDIR, EACCES, EPERM, ENOSPC, EDQUOT, EROFS, EBUSY, ETXTBSY }) {
        if (text == systemText(error))
            return error;
    }
    return 0;
}

} // namespace

QString SystemErrorText::fromErrno(int error)
{
    return words(kindOfErrno(error), systemText(error));
}

QString SystemErrorText::fromText(const QString &text)
{
    const QString trimmed = text.trimmed();
    return words(kindOfErrno(errnoOfText(trimmed)), trimmed);
}

QString SystemErrorText::fromFile(const QFileDevice &file)
{
    return fromText(file.errorString());
}

QString SystemErrorText::fromSqlite(int code, int systemError, const QString &sqliteText)
{
    // The low byte is the primary result code, so an extended code such as SQLITE_IOERR_WRITE
    // lands on SQLITE_IOERR.
    switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return words(Kind::InUse, sqliteText);
    case SQLITE_READONLY:
        return words(Kind::ReadOnly, sqliteText);
    case SQLITE_FULL:
        return words(Kind::DiskFull, sqliteText);
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return words(Kind::NoPermission, sqliteText);
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return words(Kind::Damaged, sqliteText);
    case SQLITE_CANTOPEN:
    case SQLITE_IOERR:
        // The file system's own reason, where SQLite kept one.
        if (const Kind kind = kindOfErrno(systemError); kind != Kind::Other)
            return words(kind, sqliteText);
        break;
    default:
        break;
    }
    return words(Kind::Other, sqliteText);
}
