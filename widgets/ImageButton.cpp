#include "ImageButton.h"

#include "Artwork.h"

#include <QPainter>

using namespace Qt::StringLiterals;

ImageButton::ImageButton(const QString &artworkName, const QString &words, QWidget *parent)
    : QAbstractButton(parent)
    , m_artworkName(artworkName)
{
    // The words are drawn in the pictures; paintEvent never draws the text,
    // which is kept for text() and for assistive technology.
    setText(words);
    setAccessibleName(words);
    // The projected screen shows no focus frames; commands come by mouse and hotkeys.
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
}

bool ImageButton::isHighlighted() const
{
    return m_hovered || isDown() || m_current;
}

void ImageButton::setCurrent(bool current)
{
    if (current == m_current)
        return;
    m_current = current;
    // Assistive technology hears which button is the current one.
    setAccessibleDescription(current ? u"当前选择"_s : QString());
    update();
}

QSize ImageButton::sizeHint() const
{
    return Artwork::naturalSize(m_artworkName);
}

void ImageButton::paintEvent(QPaintEvent *)
{
    const QString highlighted = m_artworkName + u"-hover"_s;
    const QString &name = isHighlighted() && Artwork::exists(highlighted) ? highlighted : m_artworkName;
    QPainter painter(this);
    painter.drawPixmap(rect(), Artwork::pixmap(name, size()));
}

void ImageButton::enterEvent(QEnterEvent *event)
{
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void ImageButton::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}
