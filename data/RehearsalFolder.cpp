/*
 * Tells a rehearsal's copy by the marker file inside the folder, and appends the rehearsal note to
 * messages saved there.
 */
#include "RehearsalFolder.h"

#include "ProgramPaths.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

bool RehearsalFolder::isCopy(const QString &folder)
{
    return !folder.isEmpty() && QFileInfo(ProgramPaths::join(folder, QString::fromLatin1(markerName))).isFile();
}

QString RehearsalFolder::noteSave(const QString &message, const QString &folder)
{
    return isCopy(folder) ? message + u"（彩排：只改了彩排副本，正式题库未改）"_s : message;
}
