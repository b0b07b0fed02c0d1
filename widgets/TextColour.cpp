/*
 * Copies the label's palette, changes only its text colour, and sets it back.
 */
#include "TextColour.h"

#include <QLabel>

void setTextColour(QLabel *label, const QColor &colour)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}
