#pragma once

#include <QString>

// The program folder holds "font.ini" and the pictures; the working directory
// holds "data.mdb".
namespace ProgramPaths {

QString programFolder();
// Tests point the program folder elsewhere; an empty folder restores the default.
void setProgramFolder(const QString &folder);

QString workingDirectory();

// folder + separator + file name; the folder text has no trailing separator.
QString join(const QString &folder, const QString &fileName);

} // namespace ProgramPaths
