/*
 * Draws the QrCode made from its link, scaled only by whole pixels per module and centred in the
 * widget, and emits clicked for a left-button release inside it. setLink rebuilds the code, its
 * accessible text and its tooltip, then asks for a new layout and a repaint. codeRect chooses the
 * square that paintEvent fills, and an empty square draws nothing.
 */
#include "QrCodeView.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Pixels per module below which a phone's camera struggles at arm's length.
constexpr int smallestReadableModule = 2;
// Pixels per module that sizeHint asks for.
constexpr int preferredModule = 5;

} // namespace

QrCodeView::QrCodeView(QWidget *parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void QrCodeView::setLink(const QString &link)
{
    m_link = link;
    m_code = QrCode::fromText(link);
    setAccessibleName(link);
    setAccessibleDescription(m_code.isValid() ? u"二维码"_s : m_code.error());
    setToolTip(m_code.isValid() ? link : m_code.error());
    updateGeometry();
    update();
}

QRect QrCodeView::codeRect() const
{
    // Smaller, no phone reads it: better nothing than a grey speck.
    const int module = m_code.modulePixelsFor(std::min(width(), height()));
    if (module < smallestReadableModule)
        return {};
    const int side = m_code.sideWithQuietZone() * module;
    return { (width() - side) / 2, (height() - side) / 2, side, side };
}

QSize QrCodeView::sizeHint() const
{
    // Without a valid code the hint is worked out for a 29-module symbol: (29+8)*5 = 185 pixels a
    // side.
    const int side = (m_code.isValid() ? m_code.sideWithQuietZone() : 29 + 2 * QrCode::quietZone) * preferredModule;
    return { side, side };
}

QSize QrCodeView::minimumSizeHint() const
{
    const int side
        = (m_code.isValid() ? m_code.sideWithQuietZone() : 29 + 2 * QrCode::quietZone) * smallestReadableModule;
    return { side, side };
}

void QrCodeView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (!m_code.isValid()) {
        // An empty link draws nothing at all; only a link that failed shows its error in red.
        if (m_link.isEmpty())
            return;
        painter.setPen(QColor(0xb0, 0x00, 0x00));
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap, m_code.error());
        return;
    }
    const QRect square = codeRect();
    if (square.isEmpty())
        return;
    // The pixels per module are worked out again from the square, and they come to the same value
    // codeRect chose.
    painter.drawImage(square.topLeft(), m_code.toImage(square.width() / m_code.sideWithQuietZone()));
}

void QrCodeView::mouseReleaseEvent(QMouseEvent *event)
{
    // Only a release inside the widget counts, so pressing and then dragging out does not click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
    QWidget::mouseReleaseEvent(event);
}
