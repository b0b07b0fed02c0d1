#pragma once

#include <QString>

// The program folder holds "font.ini" and the pictures; the working directory
// holds "data.mdb". A program started on a contest folder takes that folder
// as both.
namespace ProgramPaths {

QString programFolder();
// Tests point the program folder elsewhere; an empty folder restores the default.
void setProgramFolder(const QString &folder);

QString workingDirectory();

// Points the program folder and the working directory at one contest folder;
// false when the process cannot enter it.
bool useContestFolder(const QString &folder);

// folder + separator + file name; the folder text has no trailing separator.
QString join(const QString &folder, const QString &fileName);

} // namespace ProgramPaths
