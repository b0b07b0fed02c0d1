#pragma once

#include <QString>
#include <QStringList>

#include <cstdio>

// What the program was asked to do on its command line:
//   quizhost [--rehearsal] [CONTEST_FOLDER | --user-folder] | --import-preview FILE
//          | --export-results FILE [CONTEST_FOLDER] | --phone-links [CONTEST_FOLDER]
//          | --help | --version
struct CommandLineRequest
{
    enum class Action { RunContest, ImportPreview, ImportChild, ExportResults, PhoneLinks, ShowHelp, ShowVersion, Fail };

    Action action = Action::RunContest;
    // The contest folder to run on, as given (relative to the current directory);
    // empty: the program folder and the working directory as they are.
    QString contestFolder;
    QString importFile; // for ImportPreview and ImportChild, as given
    QString exportFile; // for ExportResults, as given
    bool rehearsal = false; // RunContest on a throw-away copy of the contest folder
    QString error; // one line, for Fail
};

namespace CommandLine {

// The exit status of a command line the program does not understand.
inline constexpr int usageErrorStatus = 2;

// The contest folder in the user's home that the menu entry starts the program on.
QString userFolder(const QString &homeFolder);

// arguments: the whole command line, the program's name first. homeFolder
// resolves --user-folder. `quizhost --import-child FILE`, the bank editor's
// reading process (ImportChild), is understood in that form only and is not
// offered in the help.
CommandLineRequest parse(const QStringList &arguments, const QString &homeFolder);

// The command line as the program was given it, in the locale's encoding.
QStringList fromArgv(int argc, char *argv[]);

// Writes text to stream (stdout or stderr) at once, in the locale's encoding.
void print(std::FILE *stream, const QString &text);

// The texts of --help and --version, in Chinese and English, ending in a newline.
QString helpText();
QString versionText();

} // namespace CommandLine
