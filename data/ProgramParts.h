#pragma once

#include <QByteArray>
#include <QString>

// The parts of the program that it loads only when it needs them (the
// windows, the sounds). They are looked for where the program's RUNPATH
// says, the way the loader looks for a library, whoever asks: the build
// tree's parts for a built program, the installed ones for a package.
namespace ProgramParts {

struct Loaded
{
    void *entry = nullptr; // the part's entry function; null when not loaded
    QString error; // why not, when not
};

// Loads the part (a file name, or a path with a '/') and finds its entry
// function. A loaded part stays until the program ends.
Loaded load(const QByteArray &file, const char *entryName);

} // namespace ProgramParts
