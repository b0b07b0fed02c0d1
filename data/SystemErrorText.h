#pragma once

#include <QString>

class QFileDevice;

// Why a file or the database failed, in words a quiz master can act on:
// "找不到文件或文件夹", "没有权限", "磁盘已满", "文件或磁盘是只读的",
// "文件正被其他程序使用", and for anything else "系统错误" with the
// system's own text after it in brackets. Messages put this where the
// system's English text ("No such file or directory") would stand.
namespace SystemErrorText {

// An errno value.
QString fromErrno(int error);

// What a QFile or QSaveFile reports after a failed step.
QString fromFile(const QFileDevice &file);

// A system text as Qt or the C library gives it ("Permission denied").
QString fromText(const QString &systemText);

// SQLite's extended result code, the system error behind it
// (sqlite3_system_errno, 0 for none) and SQLite's own text.
QString fromSqlite(int code, int systemError, const QString &sqliteText);

} // namespace SystemErrorText
