/*
 * Paints a plate of one colour under the label, rounded by the corner radius and antialiased only
 * when rounded, then lets QLabel draw the text over it.
 */
#include "PlateLabel.h"

#include "TextColour.h"

#include <QPainter>

PlateLabel::PlateLabel(const QColor &plate, const QColor &text, int cornerRadius, QWidget *parent)
    : QLabel(parent)
    , m_plate(plate)
    , m_cornerRadius(cornerRadius)
{
    setTextColour(this, text);
}

void PlateLabel::paintEvent(QPaintEvent *event)
{
    {
        // The painter lives in its own block, so it has ended before QLabel's paint event opens
        // another one on the same widget.
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing, m_cornerRadius > 0);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_plate);
        painter.drawRoundedRect(rect(), m_cornerRadius, m_cornerRadius);
    }
    QLabel::paintEvent(event);
}
