#pragma once

#include <QString>
#include <QStringList>

// The roster box holds one contestant per line.
namespace RosterText {

// The names in line order. Lines may end in LF, CR LF or CR; a name keeps its
// blanks, and lines holding nothing but blanks are no contestants.
QStringList names(const QString &text);

// One name per line, with no line break after the last.
QString fromNames(const QStringList &names);

} // namespace RosterText
