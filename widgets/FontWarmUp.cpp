#include "FontWarmUp.h"

#include <QFontMetrics>
#include <QThreadPool>

void warmUpFonts(const QList<QFont> &fonts)
{
    QThreadPool::globalInstance()->start([fonts] {
        for (const QFont &font : fonts)
            QFontMetrics(font).horizontalAdvance(u'0');
    });
}
