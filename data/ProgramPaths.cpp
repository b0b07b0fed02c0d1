#include "ProgramPaths.h"

#include <QCoreApplication>
#include <QDir>

namespace {

QString &folderOverride()
{
    static QString folder;
    return folder;
}

} // namespace

QString ProgramPaths::programFolder()
{
    if (!folderOverride().isEmpty())
        return folderOverride();
    // Without an application object there is no program file to ask about.
    if (!QCoreApplication::instance())
        return workingDirectory();
    return QCoreApplication::applicationDirPath();
}

void ProgramPaths::setProgramFolder(const QString &folder)
{
    folderOverride() = folder;
}

QString ProgramPaths::workingDirectory()
{
    return QDir::currentPath();
}

bool ProgramPaths::useContestFolder(const QString &folder)
{
    const QString absolute = QDir::cleanPath(QDir(folder).absolutePath());
    // The current directory moves too, so file dialogs open in the contest folder.
    if (!QDir::setCurrent(absolute))
        return false;
    setProgramFolder(absolute);
    return true;
}

QString ProgramPaths::join(const QString &folder, const QString &fileName)
{
    return folder + u'/' + fileName;
}
