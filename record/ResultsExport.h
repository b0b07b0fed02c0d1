#pragma once

#include "Outcome.h"

#include <QDateTime>
#include <QString>

class DbConnection;

// The results saved as a file, its kind chosen by the name's ending: .xlsx
// (standings and both records), .csv (the standings) or .pdf (a printable
// page). The scoreboard's "导出成绩" and `quizhost --export-results` both
// come here.
namespace ResultsExport {

// "成绩 YYYY-MM-DD HHMM", the name the save dialog offers.
QString suggestedName(const QDateTime &when);
// The kinds the save dialog offers.
QString dialogFilter();
// What the save dialog asks before target is replaced; empty when nothing
// is there. A symbolic link is asked about as a file is, also one that leads
// nowhere, and the question says that only the link is replaced.
QString replaceQuestion(const QString &target);
// What the quiz master is told once target is saved: its full path.
QString savedMessage(const QString &target);

// Reads the results through the connection and writes them to target. An
// existing file is replaced in one step, only once the new one is complete;
// on failure the old file stays and the result says why, in Chinese. A
// symbolic link at target is replaced by the file; where it led is never written.
// titlePicture is drawn at the head of a .pdf. A .pdf needs a QGuiApplication.
Outcome write(DbConnection &connection, const QString &target, const QByteArray &titlePicture);

// The whole command: opens data.mdb in databaseFolder and the title picture
// "banner.jpg" in pictureFolder, then writes target.
Outcome exportFile(const QString &databaseFolder, const QString &pictureFolder, const QString &target);

} // namespace ResultsExport
