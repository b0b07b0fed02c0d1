/*
 * Forwards each of the two results calls to the entry of the same purpose in
 * libquizhost-results.so, looking it up by name through ProgramParts::load on every call. A part
 * or entry that cannot be found becomes a failure Outcome instead of a call.
 */
#include "ResultsPart.h"

#include "ProgramParts.h"

using namespace Qt::StringLiterals;

namespace {

// Loaded at the first export; later calls find it loaded (the loader keeps it).
ProgramParts::Loaded loadEntry(const char *entryName)
{
    ProgramParts::Loaded part = ProgramParts::load("libquizhost-results.so", entryName);
    // The loader's own error text is kept inside the message, between the parentheses, so the
    // reason stays visible to the quiz master.
    if (!part.entry)
        part.error = u"无法导出成绩：程序的导出部分 libquizhost-results.so 无法载入（"_s + part.error
            + u"），请重新安装 quizhost。"_s;
    return part;
}

} // namespace

namespace ResultsPart {

Outcome write(DbConnection &connection, const QString &target, const QByteArray &titlePicture)
{
    const ProgramParts::Loaded part = loadEntry(writeEntry);
    if (!part.entry)
        return Outcome::failure(part.error);
    // The cast type matches the entry's real type, which ResultsPartEntry.cpp checks at compile
    // time.
    return reinterpret_cast<Write>(part.entry)(connection, target, titlePicture);
}

Outcome exportFile(const QString &databaseFolder, const QString &pictureFolder, const QString &target)
{
    const ProgramParts::Loaded part = loadEntry(exportFileEntry);
    if (!part.entry)
        return Outcome::failure(part.error);
    return reinterpret_cast<ExportFile>(part.entry)(databaseFolder, pictureFolder, target);
}

} // namespace ResultsPart
