#pragma once

#include "Outcome.h"

#include <QString>

class DbConnection;

// The two record tables beside 题库 and 分数 in data.mdb: 记分记录 (every
// score change) and 抽题记录 (every draw). Rows are only ever added.
namespace RecordTables {

inline const QString scoreTable = QStringLiteral("记分记录");
inline const QString drawTable = QStringLiteral("抽题记录");

// The 操作 of a score row.
inline const QString added = QStringLiteral("加分");
inline const QString deducted = QStringLiteral("减分");
inline const QString undone = QStringLiteral("撤销");
inline const QString redone = QStringLiteral("重做");
inline const QString roster = QStringLiteral("名单");
// A roster applied is one step: a 原名单 row for each team it replaced (its
// row, name and score in 之前), a 名单 row for each new team, and last a 换名单
// row (选手行号 0, the starting score in 之后), all in one transaction. Rosters
// written before the 换名单 row existed have only the 名单 rows: they cannot
// be undone, and the history starts after the latest of them.
inline const QString rosterBefore = QStringLiteral("原名单");
inline const QString rosterChanged = QStringLiteral("换名单");
// The undo and the redo of a roster: one row each (选手行号 0), which puts
// back the 原名单 or the 名单 rows of that step, rows and scores as they were.
inline const QString rosterUndone = QStringLiteral("撤销名单");
inline const QString rosterRedone = QStringLiteral("重做名单");
// An undo or redo whose team was no longer in 分数 (by row and name): the
// step leaves the history, nothing else is written; 变化, 之前 and 之后 are empty.
inline const QString undoPassedOver = QStringLiteral("跳过撤销");
inline const QString redoPassedOver = QStringLiteral("跳过重做");

// Creates whichever of the two tables is missing, empty; the other tables
// of the file are left as they are.
Outcome ensure(DbConnection &connection);
// The same inside the caller's transaction.
Outcome create(DbConnection &connection);

// Every column of 记分记录 in ScoreStep's order, for a query to go on ("where …", "order by …").
inline const QString scoreStepsSql
    = QStringLiteral("select 序号, 时间, 选手行号, 选手, 变化, 之前, 之后, 操作 from 记分记录 ");

// The 时间 of a record row as SQL: "YYYY-MM-DD hh:mm:ss.zzz", local time.
inline const QString nowSql = QStringLiteral("strftime('%Y-%m-%d %H:%M:%f', 'now', 'localtime')");

} // namespace RecordTables
