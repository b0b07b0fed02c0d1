/*
 * Works out the window rectangle, the scale and the centred design area once, at construction; the
 * mapping methods then only scale and round design coordinates against them.
 */
#include "ScreenFit.h"

#include "WindowPlacement.h"

#include <algorithm>
#include <cmath>

ScreenFit::ScreenFit(const QRect &screen, bool fill)
    : m_fill(fill)
{
    // Unfilled, the scale and design area keep their defaults, so design pixels map one to one.
    if (!fill) {
        m_window = QRect(screen.x() + centredLeft(screen.width()), screen.y(), presentationWidth, presentationHeight);
        return;
    }
    // A 1920 × 1080 screen gives min(1.875, 1.40625) = 1.40625, so the design becomes 1440 × 1080,
    // placed 240 pixels from the left.
    m_scale = std::min(qreal(screen.width()) / presentationWidth, qreal(screen.height()) / presentationHeight);
    m_window = screen;
    const int width = scaled(presentationWidth);
    const int height = scaled(presentationHeight);
    m_area = QRect((screen.width() - width) / 2, (screen.height() - height) / 2, width, height);
}

int ScreenFit::scaled(int designValue) const
{
    // Rounds to the nearest pixel, halves upward, also for negative values.
    return int(std::floor(designValue * m_scale + 0.5));
}

QRect ScreenFit::toScreen(const QRect &design) const
{
    const QPoint topLeft = toScreen(design.topLeft());
    // The far corner is one past the last pixel, so the size is the difference of two rounded
    // corners rather than a separately rounded size.
    const QPoint pastEnd = toScreen(design.topLeft() + QPoint(design.width(), design.height()));
    return { topLeft, QSize(pastEnd.x() - topLeft.x(), pastEnd.y() - topLeft.y()) };
}

QPoint ScreenFit::toScreen(const QPoint &design) const
{
    return m_area.topLeft() + QPoint(scaled(design.x()), scaled(design.y()));
}

int ScreenFit::fontPixels(int designPixels) const
{
    return std::max(1, scaled(designPixels));
}
