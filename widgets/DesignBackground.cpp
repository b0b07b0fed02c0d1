#include "DesignBackground.h"

#include "Artwork.h"

#include <QImage>
#include <QPainter>

namespace {

// One edge of the picture drawn at `size`: the strip of `strip` pixels that
// lies at `offset` (only that strip is rasterised), as runs of equal colour.
QList<DesignBackground::Run> edgeRuns(
    const QString &artworkName, const QSize &size, const QSize &strip, const QPoint &offset)
{
    QImage image(strip, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        Artwork::paint(painter, artworkName, QRectF(QPointF(offset), QSizeF(size)));
    }
    QList<DesignBackground::Run> runs;
    const int length = std::max(strip.width(), strip.height());
    for (int i = 0; i < length; ++i) {
        const QRgb pixel = strip.width() == 1 ? image.pixel(0, i) : image.pixel(i, 0);
        if (!runs.isEmpty() && runs.last().colour.rgba() == pixel)
            ++runs.last().length;
        else
            runs.append({ 1, QColor::fromRgba(pixel) });
    }
    return runs;
}

// Fills `margin` with the runs laid along its height (vertical) or width.
void fillMargin(QPainter &painter, const QRect &margin, const QList<DesignBackground::Run> &runs, bool vertical)
{
    if (margin.isEmpty())
        return;
    int position = vertical ? margin.top() : margin.left();
    for (const DesignBackground::Run &run : runs) {
        const QRect part = vertical ? QRect(margin.left(), position, margin.width(), run.length)
                                    : QRect(position, margin.top(), run.length, margin.height());
        painter.fillRect(part, run.colour);
        position += run.length;
    }
}

} // namespace

DesignBackground::DesignBackground(const QString &artworkName)
    : m_artworkName(artworkName)
{
}

void DesignBackground::findEdges(const QSize &designSize)
{
    const int w = designSize.width();
    const int h = designSize.height();
    m_left = edgeRuns(m_artworkName, designSize, { 1, h }, { 0, 0 });
    m_right = edgeRuns(m_artworkName, designSize, { 1, h }, { 1 - w, 0 });
    m_top = edgeRuns(m_artworkName, designSize, { w, 1 }, { 0, 0 });
    m_bottom = edgeRuns(m_artworkName, designSize, { w, 1 }, { 0, 1 - h });
    m_edgesSize = designSize;
}

void DesignBackground::paint(QPainter &painter, const ScreenFit &fit, const QSize &windowSize)
{
    const QRect area = fit.designArea();
    if (area.isEmpty())
        return;
    // Straight edges only: plain rectangles fill fastest without antialiasing,
    // and a full-screen fill is the largest piece of the first frame.
    Artwork::paint(painter, m_artworkName, area);

    const int right = area.left() + area.width();
    const int bottom = area.top() + area.height();
    if (area.left() <= 0 && area.top() <= 0 && right >= windowSize.width() && bottom >= windowSize.height())
        return;
    if (m_edgesSize != area.size())
        findEdges(area.size());
    fillMargin(painter, QRect(0, area.top(), area.left(), area.height()), m_left, true);
    fillMargin(painter, QRect(right, area.top(), windowSize.width() - right, area.height()), m_right, true);
    fillMargin(painter, QRect(area.left(), 0, area.width(), area.top()), m_top, false);
    fillMargin(painter, QRect(area.left(), bottom, area.width(), windowSize.height() - bottom), m_bottom, false);
}
