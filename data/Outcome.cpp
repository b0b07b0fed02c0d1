/*
 * Builds the quiz master's message for a failed database step, and tells busy or locked failures
 * from the rest by the primary part of the result code.
 */
#include "Outcome.h"

#include <QFileInfo>

#include <sqlite3.h>

using namespace Qt::StringLiterals;

Outcome Outcome::databaseFailure(const QString &what, const QString &path, const Outcome &cause)
{
    // A connection that never opened has no file to name.
    const QString fullPath = path.isEmpty() ? u"data.mdb"_s : QFileInfo(path).absoluteFilePath();
    if (cause.isBusy()) {
        return failure(
            u"%1。\n数据库被其他程序占用：“%2”。请关闭正在使用这个文件的程序（例如数据库浏览器），然后再试一次。"_s.arg(
                what, fullPath),
            cause.databaseCode);
    }
    const QString reason = cause.error.isEmpty() ? u"原因不明"_s : cause.error;
    return failure(u"%1。\n数据库“%2”出错：%3"_s.arg(what, fullPath, reason), cause.databaseCode);
}

bool Outcome::isBusy() const
{
    // Extended result codes keep the primary code in the low byte, so SQLITE_BUSY_SNAPSHOT, for
    // example, masks down to SQLITE_BUSY.
    const int primary = databaseCode & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}
