/*
 * Builds a font of the family at an exact pixel size and weight.
 */
#include "PixelFont.h"

QFont pixelFont(const QString &family, int pixelSize, bool bold)
{
    QFont font(family);
    font.setPixelSize(pixelSize);
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    return font;
}
