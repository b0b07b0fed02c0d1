#pragma once

#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <future>

// A box showing one picture scaled to its size: a picture file's bytes
// (decoded only to be shown) or a piece of the artwork.
class PictureBox final : public QWidget
{
    Q_OBJECT
public:
    explicit PictureBox(QWidget *parent = nullptr);

    // Bytes that do not decode leave the box empty.
    void setPictureData(const QByteArray &bytes);
    // The same, decoded on a thread of its own while the window is being
    // made; the box waits for it only when it is drawn or asked about.
    void setPictureDataSoon(const QByteArray &bytes);
    void setArtwork(const QString &artworkName);
    bool hasPicture() const;
    // The artwork it shows when it holds no picture of its own; empty for none.
    QString artworkName() const { return m_artworkName; }

Q_SIGNALS:
    void doubleClicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    const QImage &image() const;

    // A decode still running; the image is its result once taken.
    mutable std::future<QImage> m_decoding;
    mutable QImage m_image;
    QPixmap m_scaledImage; // m_image at the box's size, made when first drawn at it
    QString m_artworkName;
};
