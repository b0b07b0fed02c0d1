#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Rectangular blocks of cells as the clipboard text spreadsheets exchange:
// cells separated by tabs, rows by line breaks, and a cell holding a tab, a
// line break or a double quote written in double quotes with inner quotes
// doubled. Read back, a quote opens a quoted cell only at the start of a cell,
// and only when a quote followed by a tab, a line end or the end of the text
// closes it; any other quote is text, as in text typed or copied elsewhere.
namespace TabSeparatedText {

QString compose(const QList<QStringList> &rows);
// Accepts "\n", "\r\n" and "\r" line ends; a final line end adds no row.
QList<QStringList> parse(const QString &text);

} // namespace TabSeparatedText
