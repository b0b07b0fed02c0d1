#include "ResultsCsv.h"

#include "ResultsData.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

QString field(const QString &text)
{
    if (!text.contains(u',') && !text.contains(u'"') && !text.contains(u'\n') && !text.contains(u'\r'))
        return text;
    QString quoted = text;
    quoted.replace(u"\""_s, u"\"\""_s);
    return u'"' + quoted + u'"';
}

QString line(const QStringList &fields)
{
    QStringList quoted;
    for (const QString &text : fields)
        quoted.append(field(text));
    return quoted.join(u',') + u"\r\n"_s;
}

} // namespace

QByteArray ResultsCsv::standings(const ResultsData &data)
{
    QString text = line(Results::standingsHeader());
    for (const Standing &standing : data.standings)
        text += line({ QString::number(standing.place), standing.team, QString::number(standing.score) });
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}
