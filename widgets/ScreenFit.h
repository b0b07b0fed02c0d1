#pragma once

#include <QPoint>
#include <QRect>

// Where the 1024 x 768 design of a presentation window lands on a screen, and
// how design pixels become window pixels. Unfilled, the window keeps the
// design's size at the top of the screen, centred horizontally, and design
// and window pixels are the same. Filled, the window covers the screen and the
// design is scaled by min(width / 1024, height / 768) and centred in it.
// Positions are rounded edge by edge, so controls that touch in the design
// still touch on the screen.
class ScreenFit final
{
public:
    // The design as it is, on a 1024 x 768 screen at the desktop's origin.
    ScreenFit() = default;
    ScreenFit(const QRect &screen, bool fill);

    bool fills() const { return m_fill; }
    qreal scale() const { return m_scale; }
    // Desktop coordinates: the screen's own offset included.
    QRect windowRect() const { return m_window; }
    // Window coordinates: where the scaled design lies, the rest is margin.
    QRect designArea() const { return m_area; }

    // A rectangle of the design in window coordinates.
    QRect toScreen(const QRect &design) const;
    QPoint toScreen(const QPoint &design) const;
    // A design font size in pixels at this scale; at least 1.
    int fontPixels(int designPixels) const;

    bool operator==(const ScreenFit &other) const = default;

private:
    int scaled(int designValue) const;

    bool m_fill = false;
    qreal m_scale = 1.0;
    QRect m_window { 0, 0, 1024, 768 };
    QRect m_area { 0, 0, 1024, 768 };
};
