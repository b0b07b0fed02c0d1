/*
 * Builds the standings CSV: the header row, then one row per standing with place, team and score,
 * joined with commas and CR LF.
 */
#include "ResultsCsv.h"

#include "DelimitedText.h"
#include "ResultsData.h"

#include <QStringList>

QByteArray ResultsCsv::standings(const ResultsData &data)
{
    QList<QStringList> lines { Results::standingsHeader() };
    for (const Standing &standing : data.standings)
        lines.append({ QString::number(standing.place), standing.team, QString::number(standing.score) });
    return QByteArray("\xEF\xBB\xBF") + DelimitedText::compose(lines, u',', u"\r\n").toUtf8();
}
