#include "ScoreStep.h"

#include "RecordTables.h"

using namespace Qt::StringLiterals;

namespace {

QString signedAmount(qint64 amount)
{
    return amount >= 0 ? u"+"_s + QString::number(amount) : QString::number(amount);
}

QString teamName(const ScoreStep &step)
{
    return step.team.isEmpty() ? u"（无名选手）"_s : step.team;
}

} // namespace

QString ScoreSteps::summary(const ScoreStep &step)
{
    if (step.operation == RecordTables::roster)
        return u"名单：%1，起始 %2 分"_s.arg(teamName(step)).arg(step.after);
    const QString amount = signedAmount(step.change.value_or(0));
    const QString result = u"%1 %2，现为 %3 分"_s.arg(teamName(step), amount).arg(step.after);
    if (step.operation == RecordTables::undone || step.operation == RecordTables::redone)
        return step.operation + u' ' + result;
    return result;
}

QString ScoreSteps::statusLine(const std::optional<ScoreStep> &step)
{
    if (!step)
        return {};
    if (step->operation == RecordTables::roster)
        return u"上一步：换了选手名单，各队从 %1 分开始"_s.arg(step->after);
    const QString hint = step->operation == RecordTables::undone ? u"（Ctrl+Y 重做）"_s : u"（Ctrl+Z 撤销）"_s;
    return u"上一步："_s + summary(*step) + hint;
}
