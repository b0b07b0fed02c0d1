#pragma once

#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <future>

// A box showing one picture scaled to its size: a picture file's bytes
// (decoded only to be shown) or a piece of the artwork. A picture file is
// scaled on a thread of its own whenever the box is resized.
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
    void resizeEvent(QResizeEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    // What a thread hands back: the picture, and, where a size was asked
    // for, the picture at that size in device pixels.
    struct Prepared
    {
        QImage image;
        QImage scaled;
        qreal ratio = 1;
    };

    const QImage &image() const;
    void scaleSoon();
    void dropPicture();

    // A decode or scale still running; its result is taken at the first need.
    mutable std::future<Prepared> m_preparing;
    mutable QImage m_image;
    mutable QPixmap m_scaledImage; // m_image at the box's size
    QSize m_scalePixels; // the size of the latest scale asked for
    QString m_artworkName;
};
