#pragma once

#include "Outcome.h"

#include <QString>

// The folder that holds one whole contest: data.mdb, font.ini, the pictures
// and the spreadsheet template. The program started on such a folder takes it
// as both its program folder and its working directory.
namespace ContestFolder {

struct Prepared
{
    Outcome outcome;
    QString folder; // absolute, without a trailing separator
    bool created = false; // made just now from the sample contest
};

// Where the sample contest lies beside an installed or built program:
// <program folder>/../share/quizhost/sample (/usr/bin -> /usr/share/quizhost/sample).
QString sampleFolder(const QString &programFolder);

// Makes the folder ready to run on. An existing folder is used as it is:
// nothing in it is added, changed or removed. A missing one is made with a
// copy of every file of the sample folder, under a hidden name first and
// renamed into place at the end, so a failed start never leaves a half-filled
// folder that later starts would take for a contest.
Prepared prepare(const QString &folder, const QString &sampleFolder);

} // namespace ContestFolder
