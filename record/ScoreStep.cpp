/*
 * Builds ScoreStep values from score-record rows and turns a step into the Chinese texts shown for
 * it. summary describes what the step did, and statusLine puts 上一步 in front of it and adds the key
 * that undoes or redoes it next. The wording is chosen by comparing the operation text with the
 * markers in RecordTables, and any operation that matches none of them is described as a score
 * change.
 */
#include "ScoreStep.h"

#include "RecordTables.h"
#include "Recordset.h"

using namespace Qt::StringLiterals;

namespace {

QString signedAmount(qint64 amount)
{
    // Zero shows as +0 and a negative number keeps its own minus: 5 gives "+5", -3 gives "-3".
    return amount >= 0 ? u"+"_s + QString::number(amount) : QString::number(amount);
}

QString teamName(const ScoreStep &step)
{
    return step.team.isEmpty() ? u"（无名选手）"_s : step.team;
}

// An empty cell gives nullopt, so a blank 变化, 之前 or 之后 stays distinct from 0.
std::optional<qint64> optionalInteger(const Recordset &rows, const QString &column)
{
    if (rows.readText(column).isEmpty())
        return std::nullopt;
    return rows.readInteger(column);
}

} // namespace

ScoreStep ScoreSteps::fromRow(const Recordset &rows)
{
    ScoreStep step;
    step.serial = rows.readInteger(u"序号"_s);
    step.time = rows.readText(u"时间"_s);
    step.rowId = rows.readInteger(u"选手行号"_s);
    step.team = rows.readText(u"选手"_s);
    step.change = optionalInteger(rows, u"变化"_s);
    step.before = optionalInteger(rows, u"之前"_s);
    step.after = optionalInteger(rows, u"之后"_s);
    step.operation = rows.readText(u"操作"_s);
    return step;
}

bool ScoreSteps::isPassedOver(const ScoreStep &step)
{
    return step.operation == RecordTables::undoPassedOver || step.operation == RecordTables::redoPassedOver;
}

bool ScoreSteps::changesRoster(const ScoreStep &step)
{
    return step.operation == RecordTables::rosterChanged || step.operation == RecordTables::rosterUndone
        || step.operation == RecordTables::rosterRedone;
}

QString ScoreSteps::summary(const ScoreStep &step)
{
    if (step.operation == RecordTables::roster)
        return u"名单：%1，起始 %2 分"_s.arg(teamName(step)).arg(step.after.value_or(0));
    if (step.operation == RecordTables::rosterBefore)
        return u"原名单：%1，%2 分"_s.arg(teamName(step)).arg(step.before.value_or(0));
    if (step.operation == RecordTables::rosterChanged)
        return u"换了选手名单，各队从 %1 分开始"_s.arg(step.after.value_or(0));
    if (step.operation == RecordTables::rosterUndone)
        return u"撤销换名单，恢复了原名单和分数"_s;
    if (step.operation == RecordTables::rosterRedone)
        return u"重做换名单，各队从 %1 分开始"_s.arg(step.after.value_or(0));
    if (isPassedOver(step)) {
        const QString undoOrRedo = step.operation == RecordTables::undoPassedOver ? u"撤销"_s : u"重做"_s;
        return u"%1 已不在名单中，这一步无法%2，已跳过"_s.arg(teamName(step), undoOrRedo);
    }
    // A missing change or total shows as +0 and 0.
    const QString amount = signedAmount(step.change.value_or(0));
    const QString result = u"%1 %2，现为 %3 分"_s.arg(teamName(step), amount).arg(step.after.value_or(0));
    // An undone or redone step starts with the operation's own text and a space.
    if (step.operation == RecordTables::undone || step.operation == RecordTables::redone)
        return step.operation + u' ' + result;
    return result;
}

QString ScoreSteps::statusLine(const std::optional<ScoreStep> &step)
{
    if (!step)
        return {};
    // A roster written before rosters could be undone ends with its 名单 rows.
    if (step->operation == RecordTables::roster)
        return u"上一步：换了选手名单，各队从 %1 分开始"_s.arg(step->after.value_or(0));
    if (step->operation == RecordTables::rosterChanged || step->operation == RecordTables::rosterRedone)
        return u"上一步："_s + summary(*step) + u"（Ctrl+Z 可恢复原名单和分数）"_s;
    if (step->operation == RecordTables::rosterUndone)
        return u"上一步："_s + summary(*step) + u"（Ctrl+Y 重新换名单）"_s;
    // A step passed over says so alone: with a long team name a hint would
    // not fit the line, and the same key simply goes on to the step before it.
    if (isPassedOver(*step))
        return u"上一步："_s + summary(*step);
    // Every other step, plain score changes and redone ones alike, offers Ctrl+Z; only an undone
    // step offers Ctrl+Y.
    const QString hint = step->operation == RecordTables::undone ? u"（Ctrl+Y 重做）"_s : u"（Ctrl+Z 撤销）"_s;
    return u"上一步："_s + summary(*step) + hint;
}
