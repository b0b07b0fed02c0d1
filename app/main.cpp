#include "CommandLine.h"
#include "ImportChild.h"
#include "ImportPreview.h"
#include "WindowsPart.h"
#include "WorkbookPart.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>

namespace {

// quizhost --import-preview FILE: what importing FILE would put into the
// bank editor's grid, without any window or display.
int importPreview(char *argv[], const QString &file)
{
    int coreArgc = 1;
    QCoreApplication app(coreArgc, argv);
    // The readers are a part of their own: the contest's start does not load them.
    return ImportPreview::print(WorkbookPart::importWorkbook(file));
}

// quizhost --import-child FILE: the bank editor's reading of FILE, in a
// process of its own under limits; the grid goes to the editor on stdout.
int importChild(char *argv[], const QString &file)
{
    int coreArgc = 1;
    QCoreApplication app(coreArgc, argv);
    return ImportChild::run(file, &WorkbookPart::importWorkbook);
}

} // namespace

// The commands that only print are answered here, without the windows' part
// and the libraries it needs; the others go on in that part.
int main(int argc, char *argv[])
{
    const CommandLineRequest request = CommandLine::parse(CommandLine::fromArgv(argc, argv), QDir::homePath());
    switch (request.action) {
    case CommandLineRequest::Action::ShowHelp:
        CommandLine::print(stdout, CommandLine::helpText());
        return 0;
    case CommandLineRequest::Action::ShowVersion:
        CommandLine::print(stdout, CommandLine::versionText());
        return 0;
    case CommandLineRequest::Action::Fail:
        CommandLine::print(stderr, request.error + u'\n');
        return CommandLine::usageErrorStatus;
    case CommandLineRequest::Action::ImportPreview:
        return importPreview(argv, request.importFile);
    case CommandLineRequest::Action::ImportChild:
        return importChild(argv, request.importFile);
    case CommandLineRequest::Action::ExportResults:
    case CommandLineRequest::Action::RunContest:
        break;
    }
    return WindowsPart::run(argc, argv);
}
