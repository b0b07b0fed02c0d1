#include "WorkbookPart.h"

#include "ProgramParts.h"

#include <QDir>
#include <QFileInfo>

#include <mutex>

using namespace Qt::StringLiterals;

namespace {

struct LoadedPart
{
    WorkbookPart::Import import = nullptr;
    QString error;
};

const LoadedPart &loadedPart()
{
    static LoadedPart part;
    static std::once_flag once;
    std::call_once(once, [] {
        const ProgramParts::Loaded loaded = ProgramParts::load("libquizhost-workbooks.so", WorkbookPart::entryName);
        part.import = reinterpret_cast<WorkbookPart::Import>(loaded.entry);
        part.error = loaded.error;
    });
    return part;
}

} // namespace

namespace WorkbookPart {

SheetImport::Result importWorkbook(const QString &path)
{
    const LoadedPart &part = loadedPart();
    SheetImport::Result result;
    if (!part.import) {
        // Worded as the readers' own refusals; their wording lives with them, in the part.
        result.error = u"无法导入文件“"_s + QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath())
            + u"”：程序的读表部分 libquizhost-workbooks.so 无法载入（"_s + part.error + u"），请重新安装 quizhost"_s;
        return result;
    }
    part.import(path, &result);
    return result;
}

} // namespace WorkbookPart
