#pragma once

#include "ScreenFit.h"

#include <QFont>
#include <QHash>
#include <QRect>

class QWidget;

// The controls of a presentation window in design pixels: each control's
// geometry (relative to its parent, as setGeometry takes it) and font, applied
// through the window's current ScreenFit and again whenever the fit changes.
// The windows' code keeps the design's own numbers; this is the one place
// that turns them into pixels on the screen.
class DesignLayout final
{
    Q_DISABLE_COPY_MOVE(DesignLayout)
public:
    DesignLayout() = default;

    void place(QWidget *control, const QRect &design);
    // A pixel-sized font at its design size.
    void setFont(QWidget *control, const QFont &designFont);
    // What place() was given for the control; empty for a control never placed.
    QRect designGeometry(const QWidget *control) const { return m_geometry.value(control); }

    const ScreenFit &fit() const { return m_fit; }
    // Lays every control out anew for this fit.
    void apply(const ScreenFit &fit);

private:
    QRect inWindowDesign(const QWidget *control) const;
    void applyGeometry(QWidget *control) const;
    void applyFont(QWidget *control, const QFont &designFont) const;

    ScreenFit m_fit;
    // The window owns the controls and outlives this record of them.
    QHash<const QWidget *, QRect> m_geometry;
    QHash<QWidget *, QFont> m_fonts;
};
