#pragma once

#include <QImage>
#include <QPixmap>
#include <QWidget>

// A box showing one picture scaled to its size: a picture file's bytes
// (decoded only to be shown) or a piece of the artwork.
class PictureBox final : public QWidget
{
    Q_OBJECT
public:
    explicit PictureBox(QWidget *parent = nullptr);

    // Bytes that do not decode leave the box empty.
    void setPictureData(const QByteArray &bytes);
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
    void dropPicture();

    QImage m_image;
    QPixmap m_scaledImage; // m_image at the box's size, made once per size
    QString m_artworkName;
};
