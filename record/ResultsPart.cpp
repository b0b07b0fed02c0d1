#include "ResultsPart.h"

#include "ProgramParts.h"

using namespace Qt::StringLiterals;

namespace {

template<typename Function> Outcome loadEntry(const char *entryName, Function &function)
{
    if (function)
        return Outcome::success();
    const ProgramParts::Loaded part = ProgramParts::load("libquizhost-results.so", entryName);
    if (!part.entry)
        return Outcome::failure(u"无法导出成绩：程序的导出部分 libquizhost-results.so 无法载入（"_s + part.error
            + u"），请重新安装 quizhost。"_s);
    function = reinterpret_cast<Function>(part.entry);
    return Outcome::success();
}

ResultsPart::Write loadedWrite = nullptr;
ResultsPart::ExportFile loadedExportFile = nullptr;

} // namespace

namespace ResultsPart {

Outcome write(DbConnection &connection, const QString &target, const QByteArray &titlePicture)
{
    if (const Outcome loaded = loadEntry(writeEntry, loadedWrite); !loaded)
        return loaded;
    return loadedWrite(connection, target, titlePicture);
}

Outcome exportFile(const QString &databaseFolder, const QString &pictureFolder, const QString &target)
{
    if (const Outcome loaded = loadEntry(exportFileEntry, loadedExportFile); !loaded)
        return loaded;
    return loadedExportFile(databaseFolder, pictureFolder, target);
}

} // namespace ResultsPart
