/*
 * Converts between the roster box text and the name list, splitting on any line break and dropping
 * blank lines.
 */
#include "RosterText.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

QStringList RosterText::names(const QString &text)
{
    // CR LF is tried first, so it counts as one break.
    static const QRegularExpression lineBreak(u"\r\n|\n|\r"_s);
    QStringList result;
    for (const QString &line : text.split(lineBreak)) {
        if (!line.trimmed().isEmpty())
            result.append(line);
    }
    return result;
}

QString RosterText::fromNames(const QStringList &names)
{
    return names.join(u'\n');
}
