/*
 * Exports the two C-named functions that ResultsPart looks up, each passing its arguments straight
 * on to ResultsExport.
 */
#include "ResultsExport.h"
#include "ResultsPart.h"

// The results part's entries: ResultsExport's writers as they are.
extern "C" Q_DECL_EXPORT Outcome quizhost_results_write(
    DbConnection &connection, const QString &target, const QByteArray &titlePicture)
{
    return ResultsExport::write(connection, target, titlePicture);
}

extern "C" Q_DECL_EXPORT Outcome quizhost_results_export_file(
    const QString &databaseFolder, const QString &pictureFolder, const QString &target)
{
    return ResultsExport::exportFile(databaseFolder, pictureFolder, target);
}

// Fails the build if an entry's type ever differs from the pointer type the loader side casts it
// to.
static_assert(std::is_same_v<decltype(&quizhost_results_write), ResultsPart::Write>);
static_assert(std::is_same_v<decltype(&quizhost_results_export_file), ResultsPart::ExportFile>);
