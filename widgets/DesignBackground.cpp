#include "DesignBackground.h"

#include "Artwork.h"

#include <QPainter>

DesignBackground::DesignBackground(const QString &artworkName)
    : m_artworkName(artworkName)
{
}

void DesignBackground::paint(QPainter &painter, const ScreenFit &fit, const QSize &windowSize)
{
    const QRect area = fit.designArea();
    if (area.isEmpty())
        return;
    if (m_picture.isNull() || m_picture.deviceIndependentSize() != QSizeF(area.size()))
        m_picture = Artwork::pixmap(m_artworkName, area.size());
    if (m_picture.isNull())
        return;
    painter.drawPixmap(area.topLeft(), m_picture);

    // Source rectangles are in the picture's device pixels.
    const int w = m_picture.width();
    const int h = m_picture.height();
    const int right = area.left() + area.width();
    const int bottom = area.top() + area.height();
    if (area.left() > 0)
        painter.drawPixmap(QRect(0, area.top(), area.left(), area.height()), m_picture, QRect(0, 0, 1, h));
    if (right < windowSize.width())
        painter.drawPixmap(
            QRect(right, area.top(), windowSize.width() - right, area.height()), m_picture, QRect(w - 1, 0, 1, h));
    if (area.top() > 0)
        painter.drawPixmap(QRect(area.left(), 0, area.width(), area.top()), m_picture, QRect(0, 0, w, 1));
    if (bottom < windowSize.height())
        painter.drawPixmap(
            QRect(area.left(), bottom, area.width(), windowSize.height() - bottom), m_picture, QRect(0, h - 1, w, 1));
}
