#include "FontSetup.h"

#include <QApplication>
#include <QFont>

using namespace Qt::StringLiterals;

void FontSetup::install()
{
    QFont::insertSubstitutions(u"宋体"_s, { u"Noto Serif CJK SC"_s, u"Noto Serif CJK"_s });
    QFont::insertSubstitutions(u"黑体"_s, { u"Noto Sans CJK SC"_s, u"Noto Sans CJK"_s });
    // The countdown digits: a heavy, wide face; Noto Sans CJK covers any sign the digits lack.
    QFont::insertSubstitutions(u"Arial Black"_s, { u"DejaVu Sans"_s, u"Noto Sans CJK SC"_s });

    QFont base(u"Noto Sans CJK SC"_s);
    base.setPixelSize(13);
    QApplication::setFont(base);
}
