#pragma once

#include <QImage>
#include <QString>

#include <vector>

// A QR code of a text (a link), as its square of dark and light modules,
// made by libqrencode with error correction level M: a code on a projected
// screen still reads with a part of it washed out.
class QrCode final
{
public:
    // The light margin every reader needs around the symbol, in modules.
    static constexpr int quietZone = 4;

    // Encodes the text as UTF-8. On failure the code is empty and error() says why.
    static QrCode fromText(const QString &text);

    bool isValid() const { return m_size > 0; }
    QString error() const { return m_error; }
    int version() const { return m_version; }
    // Modules on a side, without the quiet zone.
    int size() const { return m_size; }
    bool isDark(int x, int y) const;

    // Modules on a side with the quiet zone on both sides.
    int sideWithQuietZone() const { return m_size + 2 * quietZone; }
    // The largest whole number of pixels per module for which the code and
    // its quiet zone fit into a square of this side; 0 when none does.
    int modulePixelsFor(int side) const;
    // Black on white, the quiet zone included, each module a square of this
    // many pixels: what the view draws.
    QImage toImage(int modulePixels) const;

private:
    int m_version = 0;
    int m_size = 0;
    std::vector<bool> m_dark; // row by row
    QString m_error;
};
