#include "DesignLayout.h"

#include <QWidget>

void DesignLayout::place(QWidget *control, const QRect &design)
{
    m_geometry.insert(control, design);
    applyGeometry(control);
}

void DesignLayout::setFont(QWidget *control, const QFont &designFont)
{
    m_fonts.insert(control, designFont);
    applyFont(control, designFont);
}

void DesignLayout::apply(const ScreenFit &fit)
{
    m_fit = fit;
    for (auto it = m_geometry.cbegin(); it != m_geometry.cend(); ++it)
        applyGeometry(const_cast<QWidget *>(it.key()));
    for (auto it = m_fonts.cbegin(); it != m_fonts.cend(); ++it)
        applyFont(it.key(), it.value());
}

// A control's rectangle in the window's design coordinates: a control placed
// inside another placed control lies at its parent's design position.
QRect DesignLayout::inWindowDesign(const QWidget *control) const
{
    const QRect own = m_geometry.value(control);
    const QWidget *parent = control->parentWidget();
    if (!parent || !m_geometry.contains(parent))
        return own;
    return own.translated(inWindowDesign(parent).topLeft());
}

void DesignLayout::applyGeometry(QWidget *control) const
{
    // Scaled in window coordinates, then made relative to the parent's scaled
    // place, so a child's edges meet its parent's exactly where the design has them.
    QRect onScreen = m_fit.toScreen(inWindowDesign(control));
    const QWidget *parent = control->parentWidget();
    if (parent && m_geometry.contains(parent))
        onScreen.translate(-m_fit.toScreen(inWindowDesign(parent)).topLeft());
    control->setGeometry(onScreen);
}

void DesignLayout::applyFont(QWidget *control, const QFont &designFont) const
{
    QFont font = designFont;
    if (designFont.pixelSize() > 0)
        font.setPixelSize(m_fit.fontPixels(designFont.pixelSize()));
    control->setFont(font);
}
