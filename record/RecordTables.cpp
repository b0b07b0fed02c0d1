/*
 * Creates whichever record tables are missing, either inside the caller's transaction or in one of
 * its own, and wraps a failure with the file's path.
 */
#include "RecordTables.h"

#include "DbConnection.h"

using namespace Qt::StringLiterals;

Outcome RecordTables::create(DbConnection &connection)
{
    Outcome step = connection.execute(u"CREATE TABLE IF NOT EXISTS 记分记录 (序号 INTEGER PRIMARY KEY, "
                                      "时间 TEXT, 选手行号 INTEGER, 选手 TEXT, 变化 INTEGER, 之前 INTEGER, "
                                      "之后 INTEGER, 操作 TEXT)"_s);
    // The draw table is tried only after the score table succeeded, so the first failure is the
    // one returned.
    if (step)
        step = connection.execute(u"CREATE TABLE IF NOT EXISTS 抽题记录 (序号 INTEGER PRIMARY KEY, "
                                  "时间 TEXT, 题目行号 INTEGER, 编号 INTEGER, 类型 TEXT, 分值 TEXT, 题目 TEXT, "
                                  "答案 TEXT)"_s);
    return step;
}

Outcome RecordTables::ensure(DbConnection &connection)
{
    const Outcome outcome = connection.inTransaction([&connection] { return create(connection); });
    if (!outcome)
        return Outcome::databaseFailure(u"无法在数据库中建立记分记录和抽题记录"_s, connection.path(), outcome);
    return outcome;
}
