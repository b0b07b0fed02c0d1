#pragma once

#include "Outcome.h"

#include <QByteArray>
#include <QString>

class DbConnection;

// ResultsExport's writers, from the program's results part: the workbook
// writer and its libraries are loaded at the first export, not at start-up.
// A part that cannot be loaded is a failure that says so.
namespace ResultsPart {

Outcome write(DbConnection &connection, const QString &target, const QByteArray &titlePicture);
Outcome exportFile(const QString &databaseFolder, const QString &pictureFolder, const QString &target);

// What the part offers, by these names.
using Write = Outcome (*)(DbConnection &, const QString &, const QByteArray &);
using ExportFile = Outcome (*)(const QString &, const QString &, const QString &);
inline constexpr char writeEntry[] = "quizhost_results_write";
inline constexpr char exportFileEntry[] = "quizhost_results_export_file";

} // namespace ResultsPart
