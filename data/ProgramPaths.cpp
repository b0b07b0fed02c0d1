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

QString ProgramPaths::join(const QString &folder, const QString &fileName)
{
    return folder + u'/' + fileName;
}
