/*
 * The messages for files past the read limits; their numbers agree with the limits' constants.
 */
#include "ReadLimits.h"

using namespace Qt::StringLiterals;

namespace ReadLimits {

QString fileTooLarge()
{
    return u"文件超过 50 MB，太大了，不像是题库表格"_s;
}

QString tooManyCells()
{
    return u"工作表超过 1,000,000 个单元格，太大了，无法导入"_s;
}

QString tooMuchText()
{
    return u"工作表中的文字超过 5000 万字，太多了，无法导入"_s;
}

} // namespace ReadLimits
