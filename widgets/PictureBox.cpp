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

// Smooth scaling of a whole-screen picture takes milliseconds: it is done
// once per size, and off the window's thread where it can be.
QImage scaledTo(const QImage &image, const QSize &pixels)
{
    if (image.isNull() || pixels.isEmpty())
        return {};
    return image.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace

PictureBox::PictureBox(QWidget *parent)
    : QWidget(parent)
{
}

void PictureBox::dropPicture()
{
    m_preparing = {};
    m_image = QImage();
    m_scaledImage = QPixmap();
    m_scalePixels = QSize();
}

void PictureBox::setPictureData(const QByteArray &bytes)
{
    dropPicture();
    m_image = decoded(bytes);
    m_artworkName.clear();
    update();
}

void PictureBox::setPictureDataSoon(const QByteArray &bytes)
{
    dropPicture();
    m_preparing = std::async(std::launch::async, [bytes] { return Prepared { decoded(bytes), {}, 1 }; });
    m_artworkName.clear();
    update();
}

void PictureBox::scaleSoon()
{
    const qreal ratio = devicePixelRatio();
    const QSize pixels = size() * ratio;
    if (pixels.isEmpty() || pixels == m_scalePixels || (!m_preparing.valid() && m_image.isNull()))
        return;
    m_scalePixels = pixels;
    if (m_preparing.valid()) {
        // After the decode (or an earlier size), on the same kind of thread.
        m_preparing = std::async(std::launch::async, [previous = std::move(m_preparing), pixels, ratio]() mutable {
            Prepared prepared = previous.get();
            prepared.scaled = scaledTo(prepared.image, pixels);
            prepared.ratio = ratio;
            return prepared;
        });
    } else {
        m_preparing = std::async(std::launch::async, [image = m_image, pixels, ratio] {
            return Prepared { image, scaledTo(image, pixels), ratio };
        });
    }
}

const QImage &PictureBox::image() const
{
    if (m_preparing.valid()) {
        Prepared prepared = m_preparing.get();
        m_image = std::move(prepared.image);
        if (!prepared.scaled.isNull()) {
            m_scaledImage = QPixmap::fromImage(std::move(prepared.scaled));
            m_scaledImage.setDevicePixelRatio(prepared.ratio);
        }
    }
    return m_image;
}

void PictureBox::setArtwork(const QString &artworkName)
{
    dropPicture();
    m_artworkName = artworkName;
    update();
}

bool PictureBox::hasPicture() const
{
    return !image().isNull() || Artwork::exists(m_artworkName);
}

void PictureBox::paintEvent(QPaintEvent *)
{
    if (size().isEmpty())
        return;
    QPainter painter(this);
    if (!image().isNull()) {
        // Scaled once per size (on a thread when the box was resized): the
        // title picture is repainted whenever anything moves over it.
        const qreal ratio = devicePixelRatio();
        if (m_scaledImage.isNull() || m_scaledImage.deviceIndependentSize() != QSizeF(size())) {
            m_scaledImage = QPixmap::fromImage(scaledTo(m_image, size() * ratio));
            m_scaledImage.setDevicePixelRatio(ratio);
        }
        painter.drawPixmap(rect(), m_scaledImage);
    } else if (!m_artworkName.isEmpty()) {
        painter.drawPixmap(rect(), Artwork::pixmap(m_artworkName, size()));
    }
}

void PictureBox::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    scaleSoon();
}

void PictureBox::mouseDoubleClickEvent(QMouseEvent *event)
{
    event->accept();
    Q_EMIT doubleClicked();
}
