#include "WorkbookPart.h"

#include "ProgramParts.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace WorkbookPart {

SheetImport::Result importWorkbook(const QString &path)
{
    // Loaded at the first import; later reads find it loaded (the loader keeps
    // it, and may be asked from any thread).
    const ProgramParts::Loaded part = ProgramParts::load("libquizhost-workbooks.so", entryName);
    SheetImport::Result result;
    if (!part.entry) {
        // Worded as the readers' own refusals; their wording lives with them, in the part.
        result.error = u"无法导入文件“"_s + QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath())
            + u"”：程序的读表部分 libquizhost-workbooks.so 无法载入（"_s + part.error + u"），请重新安装 quizhost"_s;
        return result;
    }
    reinterpret_cast<Import>(part.entry)(path, &result);
    return result;
}

} // namespace WorkbookPart
