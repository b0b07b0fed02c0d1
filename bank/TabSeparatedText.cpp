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

bool endsCell(const QString &text, qsizetype i)
{
    return i == text.size() || text.at(i) == u'\t' || text.at(i) == u'\n' || text.at(i) == u'\r';
}

// A cell that starts with a double quote and runs, its inner quotes doubled, to
// a quote that ends the cell. Returns the position after that quote, or -1
// when there is no such quote: a lone quote followed by more text, or none
// at all. The cell is then plain text.
qsizetype readQuotedCell(const QString &text, qsizetype start, QString &cell)
{
    for (qsizetype i = start + 1; i < text.size(); ++i) {
        if (text.at(i) != u'"') {
            cell += text.at(i);
        } else if (i + 1 < text.size() && text.at(i + 1) == u'"') {
            cell += u'"';
            ++i;
        } else {
            return endsCell(text, i + 1) ? i + 1 : -1;
        }
    }
    return -1;
}

// Reads the cell starting at start into cell; returns where it ends (a tab, a
// line end or the end of the text).
qsizetype readCell(const QString &text, qsizetype start, QString &cell)
{
    if (start < text.size() && text.at(start) == u'"') {
        if (const qsizetype end = readQuotedCell(text, start, cell); end >= 0)
            return end;
        cell.clear();
    }
    qsizetype end = start;
    while (!endsCell(text, end))
        ++end;
    cell = text.mid(start, end - start);
    return end;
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
    if (text.isEmpty())
        return rows;
    QStringList row;
    for (qsizetype i = 0;;) {
        QString cell;
        i = readCell(text, i, cell);
        row << cell;
        if (i == text.size()) {
            rows << row;
            return rows;
        }
        if (text.at(i) == u'\t') {
            ++i;
            continue;
        }
        if (text.at(i) == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
            ++i;
        rows << row;
        row.clear();
        if (++i == text.size()) // a final line end adds no row
            return rows;
    }
}
