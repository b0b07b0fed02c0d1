#pragma once

#include "QrCode.h"

#include <QWidget>

// A QR code drawn crisp at any size: every module a whole number of pixels,
// the code centred on a white square with its quiet zone. Assistive
// technology reads the link itself. A link that makes no code shows why.
class QrCodeView final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QrCodeView)
public:
    explicit QrCodeView(QWidget *parent = nullptr);

    void setLink(const QString &link);
    const QrCode &code() const { return m_code; }

    // Where the white square with the code lies now; empty when it does not
    // fit with at least two pixels a module.
    QRect codeRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return width; }

Q_SIGNALS:
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QString m_link;
    QrCode m_code;
};
