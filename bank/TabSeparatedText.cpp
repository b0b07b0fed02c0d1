#include "TabSeparatedText.h"

using namespace Qt::StringLiterals;

namespace {

QString quotedIfNeeded(const QString &cell)
{
    if (!cell.contains(u'\t') && !cell.contains(u'\n') && !cell.contains(u'\r') && !cell.contains(u'"'))
        return cell;
    QString quoted = cell;
    quoted.replace(u'"', u"\"\""_s);
    return u'"' + quoted + u'"';
}

} // namespace

QString TabSeparatedText::compose(const QList<QStringList> &rows)
{
    QString text;
    for (const QStringList &row : rows) {
        for (qsizetype c = 0; c < row.size(); ++c) {
            if (c > 0)
                text += u'\t';
            text += quotedIfNeeded(row.at(c));
        }
        text += u'\n';
    }
    return text;
}

QList<QStringList> TabSeparatedText::parse(const QString &text)
{
    QList<QStringList> rows;
    QStringList row;
    QString cell;
    bool quoted = false; // inside a cell that began with a double quote
    bool cellStarted = false; // something of the current cell has been read
    const qsizetype n = text.size();
    auto endCell = [&] {
        row << cell;
        cell.clear();
        cellStarted = false;
    };
    auto endRow = [&] {
        endCell();
        rows << row;
        row.clear();
    };
    for (qsizetype i = 0; i < n; ++i) {
        const QChar ch = text.at(i);
        if (quoted) {
            if (ch != u'"') {
                cell += ch;
            } else if (i + 1 < n && text.at(i + 1) == u'"') {
                cell += u'"';
                ++i;
            } else {
                quoted = false;
            }
            continue;
        }
        if (ch == u'"' && !cellStarted) {
            quoted = true;
            cellStarted = true;
        } else if (ch == u'\t') {
            endCell();
        } else if (ch == u'\n' || ch == u'\r') {
            if (ch == u'\r' && i + 1 < n && text.at(i + 1) == u'\n')
                ++i;
            endRow();
        } else {
            cell += ch;
            cellStarted = true;
        }
    }
    if (cellStarted || !row.isEmpty())
        endRow();
    return rows;
}
