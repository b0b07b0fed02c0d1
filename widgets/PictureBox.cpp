#include "PictureBox.h"

#include "Artwork.h"

#include <QMouseEvent>
#include <QPainter>

PictureBox::PictureBox(QWidget *parent)
    : QWidget(parent)
{
}

void PictureBox::setPictureData(const QByteArray &bytes)
{
    m_image = QImage::fromData(bytes);
    m_scaledImage = QPixmap();
    m_artworkName.clear();
    update();
}

void PictureBox::setArtwork(const QString &artworkName)
{
    m_artworkName = artworkName;
    m_image = QImage();
    m_scaledImage = QPixmap();
    update();
}

bool PictureBox::hasPicture() const
{
    return !m_image.isNull() || Artwork::exists(m_artworkName);
}

void PictureBox::paintEvent(QPaintEvent *)
{
    if (size().isEmpty())
        return;
    QPainter painter(this);
    if (!m_image.isNull()) {
        // Scaled once per size: the cover picture fills a whole screen and is
        // repainted whenever anything moves over it.
        const qreal ratio = devicePixelRatio();
        if (m_scaledImage.isNull() || m_scaledImage.deviceIndependentSize() != QSizeF(size())) {
            m_scaledImage
                = QPixmap::fromImage(m_image.scaled(size() * ratio, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
            m_scaledImage.setDevicePixelRatio(ratio);
        }
        painter.drawPixmap(rect(), m_scaledImage);
    } else if (!m_artworkName.isEmpty()) {
        painter.drawPixmap(rect(), Artwork::pixmap(m_artworkName, size()));
    }
}

void PictureBox::mouseDoubleClickEvent(QMouseEvent *event)
{
    event->accept();
    Q_EMIT doubleClicked();
}
