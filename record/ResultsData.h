#pragma once

#include "ContestRecord.h"
#include "Outcome.h"
#include "ScoreStep.h"
#include "Standings.h"

#include <QDateTime>
#include <QList>
#include <QString>

class DbConnection;

// One row of 抽题记录.
struct DrawStep
{
    qint64 serial = 0; // 序号
    QString time; // 时间
    DrawnQuestionRow question; // 题目行号, 编号, 类型, 分值, 题目, 答案
};

// Everything a results file shows, read at one moment.
struct ResultsData
{
    QList<Standings::Team> teams; // in the score table's order (the scoreboard's)
    QList<Standing> standings;
    QList<ScoreStep> scoreSteps; // 记分记录 in 序号 order
    QList<DrawStep> drawSteps; // 抽题记录 in 序号 order
    QDateTime madeAt;
};

namespace Results {

// Reads the teams and both records in one read transaction. A file without
// the record tables (never started by this program) gives empty records.
Outcome read(DbConnection &connection, ResultsData &data);

// The column titles of the three sheets.
QStringList standingsHeader();
QStringList scoreStepsHeader();
QStringList drawStepsHeader();

} // namespace Results
