/*
 * Turns a text into a QrCode with libqrencode and keeps only each module's dark bit, row by row,
 * so nothing outside reads the library's structure. isDark, modulePixelsFor and toImage then work
 * on that square alone. An empty text or a failed encoding leaves size 0 with an error, and each
 * reader treats size 0 as no code.
 */
#include "QrCode.h"

#include <QPainter>

#include <qrencode.h>

#include <cerrno>
#include <memory>

using namespace Qt::StringLiterals;

QrCode QrCode::fromText(const QString &text)
{
    QrCode code;
    if (text.isEmpty()) {
        code.m_error = u"没有可以做成二维码的链接"_s;
        return code;
    }
    const QByteArray bytes = text.toUtf8();
    // Version 0: the smallest symbol that holds the text.
    errno = 0;
    const std::unique_ptr<QRcode, void (*)(QRcode *)> symbol(
        QRcode_encodeString(bytes.constData(), 0, QR_ECLEVEL_M, QR_MODE_8, 1), QRcode_free);
    if (!symbol) {
        // ERANGE means the bytes do not fit even the largest symbol at level M.
        code.m_error = errno == ERANGE ? u"链接太长，二维码放不下（%1 字节）"_s.arg(bytes.size()) : u"无法生成二维码"_s;
        return code;
    }
    code.m_version = symbol->version;
    code.m_size = symbol->width;
    const int modules = symbol->width * symbol->width;
    code.m_dark.resize(size_t(modules));
    // The lowest bit of each module is its colour; the others say what part of the symbol it belongs to.
    for (int i = 0; i < modules; ++i)
        code.m_dark[size_t(i)] = symbol->data[i] & 1;
    return code;
}

bool QrCode::isDark(int x, int y) const
{
    // Anything outside the square reads as light, which is what the quiet zone is.
    if (x < 0 || y < 0 || x >= m_size || y >= m_size)
        return false;
    return m_dark[size_t(y * m_size + x)];
}

int QrCode::modulePixelsFor(int side) const
{
    if (!isValid() || side <= 0)
        return 0;
    // Integer division. For example, 25 modules plus 8 of quiet zone makes 33, and a 200-pixel
    // side gives 6 pixels per module.
    return side / sideWithQuietZone();
}

QImage QrCode::toImage(int modulePixels) const
{
    if (!isValid() || modulePixels <= 0)
        return {};
    // Example: 25 modules at 4 pixels each make a 132-pixel image, with every module shifted by
    // the 4 quiet-zone modules.
    const int side = sideWithQuietZone() * modulePixels;
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    for (int y = 0; y < m_size; ++y) {
        for (int x = 0; x < m_size; ++x) {
            if (isDark(x, y))
                painter.fillRect((quietZone + x) * modulePixels, (quietZone + y) * modulePixels, modulePixels,
                    modulePixels, Qt::black);
        }
    }
    return image;
}
