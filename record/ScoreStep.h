#pragma once

#include <QString>

#include <optional>

class Recordset;

// One row of 记分记录: a score change as it happened.
struct ScoreStep
{
    qint64 serial = 0; // 序号
    QString time; // 时间, "YYYY-MM-DD hh:mm:ss.zzz"
    qint64 rowId = 0; // 选手行号: the team's rowid in 分数
    QString team; // 选手, as it was then
    std::optional<qint64> change; // 变化 = 之后 - 之前; empty for a roster row
    std::optional<qint64> before; // 之前; empty for a roster row
    std::optional<qint64> after; // 之后; empty for a step passed over
    // 操作: 加分, 减分, 撤销, 重做, 跳过撤销, 跳过重做, or for a roster 原名单,
    // 名单, 换名单, 撤销名单, 重做名单
    QString operation;
};

namespace ScoreSteps {

// The current row of a query over 记分记录 that reads all its columns.
ScoreStep fromRow(const Recordset &rows);

// The status line for the latest step, e.g.
// "上一步：乙 +10，现为 60 分（Ctrl+Z 撤销）"; empty without a step.
QString statusLine(const std::optional<ScoreStep> &step);
// One step in a few words, e.g. "撤销 乙 +10，现为 50 分", for lists of the last steps.
QString summary(const ScoreStep &step);

// A row saying that an undo or a redo found its team gone and wrote nothing else.
bool isPassedOver(const ScoreStep &step);
// A row that ends a change of the whole roster: applied, undone or redone.
bool changesRoster(const ScoreStep &step);

} // namespace ScoreSteps
