#include "Artwork.h"

#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QPixmapCache>
#include <QRectF>
#include <QSvgRenderer>

#include <map>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Parsing an SVG costs far more than drawing it, so each picture is parsed once.
QSvgRenderer &renderer(const QString &name)
{
    static std::map<QString, std::unique_ptr<QSvgRenderer>> renderers;
    auto found = renderers.find(name);
    if (found == renderers.end())
        found = renderers.emplace(name, std::make_unique<QSvgRenderer>(Artwork::resourcePath(name))).first;
    return *found->second;
}

// Qt's default of 10 MB holds little more than three full-window pictures;
// the contest screen and the scoreboard together need about twice that.
void makeRoomInPixmapCache()
{
    static bool done = false;
    if (!done) {
        QPixmapCache::setCacheLimit(qMax(QPixmapCache::cacheLimit(), 64 * 1024));
        done = true;
    }
}

qreal screenPixelRatio()
{
    return qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
}

QString cacheKey(const QString &name, const QSize &size, qreal ratio)
{
    return u"quizhost-artwork/%1/%2x%3@%4"_s.arg(name).arg(size.width()).arg(size.height()).arg(ratio);
}

// At the screen's pixel density so the words stay sharp on high-density
// screens; the image still measures `size` in layout pixels.
QImage rendered(QSvgRenderer &svg, const QSize &size, qreal ratio)
{
    QImage image(size * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    if (svg.isValid()) {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        svg.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    }
    return image;
}

} // namespace

namespace Artwork {

QString resourcePath(const QString &name)
{
    return u":/artwork/"_s + name + u".svg"_s;
}

bool exists(const QString &name)
{
    return !name.isEmpty() && QFile::exists(resourcePath(name));
}

QSize naturalSize(const QString &name)
{
    if (!exists(name))
        return {};
    const QSvgRenderer &svg = renderer(name);
    return svg.isValid() ? svg.defaultSize() : QSize();
}

void paint(QPainter &painter, const QString &name, const QRectF &target)
{
    if (target.isEmpty() || !exists(name))
        return;
    QSvgRenderer &svg = renderer(name);
    if (svg.isValid())
        svg.render(&painter, target);
}

QPixmap pixmap(const QString &name, const QSize &size)
{
    if (size.isEmpty() || !exists(name))
        return {};
    const qreal ratio = screenPixelRatio();
    const QString key = cacheKey(name, size, ratio);
    makeRoomInPixmapCache();
    QPixmap cached;
    if (QPixmapCache::find(key, &cached))
        return cached;

    const QPixmap pixmap = QPixmap::fromImage(rendered(renderer(name), size, ratio));
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}

} // namespace Artwork
