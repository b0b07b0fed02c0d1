#include "FontWarmUp.h"

#include <QFontMetrics>
#include <QThreadPool>

void loadFaces(const QList<QFont> &fonts, QChar sample)
{
    for (const QFont &font : fonts)
        QFontMetrics(font).horizontalAdvance(sample);
}

void warmUpFonts(const QList<QFont> &fonts, QChar sample)
{
    QThreadPool::globalInstance()->start([fonts, sample] { loadFaces(fonts, sample); });
}
