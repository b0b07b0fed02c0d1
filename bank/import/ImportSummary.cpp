/*
 * Counts the question rows of an imported grid and collects the worksheet rows whose type or risk
 * value keeps them from ever being drawn. It then words that as the message shown after an import.
 */
#include "ImportSummary.h"

#include "BankColumns.h"
#include "QuestionKinds.h"
#include "QuestionRow.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Beyond this many runs of rows the list ends in "等"; the grid shows the rest.
constexpr int listedRuns = 10;

// "第 3、5–8、12 行": rows in runs, at most listedRuns of them.
QString rowList(const QList<int> &rows)
{
    // of() appends rows in ascending order, so consecutive numbers form one run: {3, 5, 6, 7, 8,
    // 12} gives "3", "5–8" and "12", that is "第 3、5–8、12 行".
    QStringList runs;
    for (qsizetype i = 0; i < rows.size();) {
        qsizetype end = i;
        while (end + 1 < rows.size() && rows.at(end + 1) == rows.at(end) + 1)
            ++end;
        runs.append(end == i ? QString::number(rows.at(i))
                             : QString::number(rows.at(i)) + u'–' + QString::number(rows.at(end)));
        i = end + 1;
    }
    const bool cut = runs.size() > listedRuns;
    runs.resize(std::min<qsizetype>(runs.size(), listedRuns));
    return u"第 "_s + runs.join(u'、') + (cut ? u" 等行"_s : u" 行"_s);
}

} // namespace

ImportSummary ImportSummary::of(const ImportedGrid &grid)
{
    ImportSummary summary;
    for (qsizetype i = 0; i < grid.rows.size(); ++i) {
        const QStringList &row = grid.rows.at(i);
        if (!QuestionRow::holdsQuestion(row))
            continue;
        ++summary.questionCount;
        // Grid row 0 is worksheet row 2, since the titles came from row 1.
        const int worksheetRow = static_cast<int>(i) + 2; // row 1 is the header
        const QString type = row.value(BankColumns::Type);
        // A row is listed once at most: its risk value is checked only when its type is known and
        // is the risk type.
        if (!QuestionKinds::isKnownType(type))
            summary.unknownTypeRows.append(worksheetRow);
        else if (type == QuestionKinds::risk && !QuestionKinds::isRiskValue(row.value(BankColumns::Value)))
            summary.badRiskValueRows.append(worksheetRow);
    }
    return summary;
}

QString ImportSummary::text() const
{
    QString line = u"共导入 "_s + QString::number(questionCount) + u" 道题。"_s;
    QStringList never;
    if (!unknownTypeRows.isEmpty())
        never.append(rowList(unknownTypeRows) + u"的题型不是必答题、抢答题或风险题"_s);
    if (!badRiskValueRows.isEmpty())
        never.append(rowList(badRiskValueRows) + u"的风险题分值不是 10、20 或 30"_s);
    if (!never.isEmpty())
        line += u"工作表"_s + never.join(u"；"_s) + u"，这些题永远不会被抽到。"_s;
    return line;
}

QString ImportSummary::successMessage() const
{
    return u"导入成功\n"_s + text();
}
