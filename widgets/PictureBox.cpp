#include "PictureBox.h"

#include "Artwork.h"

#include <QBuffer>
#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>

namespace {

// The format named by the bytes' own signature where it is a common one.
// Anything else is recognised by content.
const char *signatureFormat(const QByteArray &bytes)
{
    if (bytes.startsWith("\xFF\xD8\xFF"))
        return "jpeg";
    if (bytes.startsWith("\x89PNG\r\n\x1A\n"))
        return "png";
    return nullptr;
}

QImage decoded(const QByteArray &bytes)
{
    const char *format = signatureFormat(bytes);
    if (!format)
        return QImage::fromData(bytes);
    // Told the format, the reader would still load every image plugin listed
    // before that one to ask whether it reads it; without detection it loads
    // that one only.
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer, format);
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

} // namespace

PictureBox::PictureBox(QWidget *parent)
    : QWidget(parent)
{
}

void PictureBox::dropPicture()
{
    m_image = QImage();
    m_scaledImage = QPixmap();
}

void PictureBox::setPictureData(const QByteArray &bytes)
{
    dropPicture();
    m_image = decoded(bytes);
    m_artworkName.clear();
    update();
}

void PictureBox::setArtwork(const QString &artworkName)
{
    dropPicture();
    m_artworkName = artworkName;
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
        // Scaled once per size: smooth scaling of the title picture takes
        // milliseconds, and it is repainted whenever anything moves over it.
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
