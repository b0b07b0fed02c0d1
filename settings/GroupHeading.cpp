/*
 * Draws a group box heading in green bold italic. Before QLabel paints the words, it fills only
 * the rectangle they take up with the window colour, which hides the box's frame line there.
 */
#include "GroupHeading.h"

#include "PixelFont.h"
#include "TextColour.h"

#include <QPainter>
#include <QStyle>

namespace {

const QColor headingColour(0, 128, 0);
constexpr int headingPixelSize = 20;

} // namespace

GroupHeading::GroupHeading(const QString &text, QWidget *parent)
    : QLabel(text, parent)
{
    QFont heading = pixelFont(font().family(), headingPixelSize, true);
    heading.setItalic(true);
    setFont(heading);
    setTextColour(this, headingColour);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setTextFormat(Qt::PlainText);
}

void GroupHeading::paintEvent(QPaintEvent *event)
{
    {
        // This painter is scoped so that it ends before QLabel::paintEvent opens its own painter
        // on the same widget.
        QPainter painter(this);
        // Uses the same alignment that QLabel uses, so the filled rectangle sits under the drawn
        // text.
        const QRect words = style()->itemTextRect(fontMetrics(), contentsRect(), int(alignment()), true, text());
        // A few pixels to the right as well: the italic letters lean past their advance.
        painter.fillRect(words.adjusted(-2, 0, 4, 0), palette().window());
    }
    QLabel::paintEvent(event);
}
