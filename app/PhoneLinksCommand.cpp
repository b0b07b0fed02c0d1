/*
 * Runs the phone-links command without windows. It moves into the contest folder if one is named,
 * reads the teams from data.mdb there, and gives them and the stored port to a phone server. It
 * then prints one line per team link and the remote's last. It returns 0 after printing, and 1
 * after writing a one-line error to stderr.
 */
#include "PhoneLinksCommand.h"

#include "CommandLine.h"
#include "ContestantNames.h"
#include "DbConnection.h"
#include "PhoneServer.h"
#include "PhoneSettings.h"
#include "ProgramPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

int fail(const QString &why)
{
    CommandLine::print(stderr, u"quizhost："_s + why + u'\n');
    return 1;
}

// One line per link: a tab or line break in a name would split it.
QString line(const PhoneLink &link)
{
    QString name = link.name;
    name.replace(u'\t', u' ').replace(u'\n', u' ').replace(u'\r', u' ');
    return name + u'\t' + link.url.toString() + u'\n';
}

} // namespace

int PhoneLinksCommand::run(char *argv[], const QString &contestFolder)
{
    // A local that lives as long as app, as QCoreApplication requires; with a count of 1, only the
    // program name is passed on.
    int coreArgc = 1;
    QCoreApplication app(coreArgc, argv);
    if (!contestFolder.isEmpty()) {
        const QFileInfo folder(contestFolder);
        if (!folder.isDir())
            return fail(u"比赛文件夹 "_s + QDir::toNativeSeparators(folder.absoluteFilePath()) + u" 不存在"_s);
        if (!ProgramPaths::useContestFolder(folder.absoluteFilePath()))
            return fail(u"无法进入比赛文件夹 "_s + QDir::toNativeSeparators(folder.absoluteFilePath()));
    }
    const QString database = ProgramPaths::join(ProgramPaths::workingDirectory(), u"data.mdb"_s);
    DbConnection connection;
    if (!QFileInfo::exists(database) || !connection.open(database))
        return fail(u"无法打开 "_s + QDir::toNativeSeparators(database) + u"，读不出参赛队名单"_s);
    const QStringList names = contestantNames(connection);
    // Closed once the names are read; the server needs only the list, not the database.
    connection.close();

    PhoneServer server;
    server.setPort(PhoneSettings::read().port);
    server.setTeams(names);
    // Links whose tokens were not stored would not open the contest's pages.
    if (const QString problem = server.tokenProblem(); !problem.isEmpty())
        return fail(problem.simplified());
    QString text;
    for (const PhoneLink &link : server.teamLinks())
        text += line(link);
    text += line(server.remoteLink());
    CommandLine::print(stdout, text);
    return 0;
}
