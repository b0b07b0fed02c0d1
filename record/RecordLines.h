#pragma once

#include "Outcome.h"

#include <QList>
#include <QString>

class DbConnection;

// One row of the record, a score change or a draw, in a few words.
struct RecordLine
{
    QString time; // 时间, "YYYY-MM-DD hh:mm:ss.zzz"
    QString text; // "抽出风险题 20分 第3号题", "撤销 乙 -10，现为 50 分"
};

// The latest rows of both record tables together, for a list of the last
// steps. Read from data.mdb through the caller's connection, so what any
// window wrote shows, also what was written before a restart.
namespace RecordLines {

struct Latest
{
    QList<RecordLine> lines; // newest first
    Outcome outcome; // why the record could not be read; lines then empty
};

Latest latest(DbConnection &connection, int count);

} // namespace RecordLines
