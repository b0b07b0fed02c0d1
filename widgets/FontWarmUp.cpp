/*
 * Measuring one character per font makes each face load.
 */
#include "FontWarmUp.h"

#include <QFontMetrics>

void loadFaces(const QList<QFont> &fonts, QChar sample)
{
    for (const QFont &font : fonts)
        QFontMetrics(font).horizontalAdvance(sample);
}
