#include "BankColumns.h"

using namespace Qt::StringLiterals;

QStringList BankColumns::titles()
{
    // The blanks spread the two characters over the wide columns' headers.
    return { u"题号"_s, u"题型"_s, u"题                   目"_s, u"答       案"_s, u"限时"_s, u"分值"_s,
        u"是否抽过"_s };
}

QList<int> BankColumns::widths()
{
    return { 40, 80, 260, 142, 40, 40, 68 };
}

QList<int> BankColumns::kindCodes()
{
    return { numberKind, textKind, textKind, textKind, textKind, textKind, textKind };
}
