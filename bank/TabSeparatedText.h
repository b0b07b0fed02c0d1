#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Rectangular blocks of cells as the clipboard text spreadsheets exchange:
// cells separated by tabs, rows by line breaks, and a cell holding a tab, a
// line break or a double quote written in double quotes with inner quotes doubled.
namespace TabSeparatedText {

QString compose(const QList<QStringList> &rows);
// Accepts "\n", "\r\n" and "\r" line ends; a final line end adds no row.
QList<QStringList> parse(const QString &text);

} // namespace TabSeparatedText
