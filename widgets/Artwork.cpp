#include "Artwork.h"

#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QPixmapCache>
#include <QRectF>
#include <QSvgRenderer>
#include <QThreadPool>

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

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

// Pictures drawn ahead on another thread, by cache key, until pixmap() takes them.
class Prefetched final
{
public:
    void expect(const QString &key)
    {
        const std::lock_guard lock(m_mutex);
        m_images.try_emplace(key);
    }

    void deliver(const QString &key, QImage image)
    {
        {
            const std::lock_guard lock(m_mutex);
            m_images[key] = std::move(image);
        }
        m_delivered.notify_all();
    }

    // Pictures drawn for an earlier window that never asked for them (it was
    // laid out at another size before it was shown).
    void dropUntaken()
    {
        const std::lock_guard lock(m_mutex);
        std::erase_if(m_images, [](const auto &entry) { return entry.second.has_value(); });
    }

    // The picture, once drawn; nullopt when none was asked for.
    std::optional<QImage> take(const QString &key)
    {
        std::unique_lock lock(m_mutex);
        auto found = m_images.find(key);
        if (found == m_images.end())
            return std::nullopt;
        m_delivered.wait(lock, [&found] { return found->second.has_value(); });
        std::optional<QImage> image = std::move(found->second);
        m_images.erase(found);
        return image;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_delivered;
    std::map<QString, std::optional<QImage>> m_images;
};

Prefetched &prefetched()
{
    static Prefetched images;
    return images;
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

    std::optional<QImage> image = prefetched().take(key);
    if (!image)
        image = rendered(renderer(name), size, ratio);
    const QPixmap pixmap = QPixmap::fromImage(std::move(*image));
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}

void prefetch(const QList<Picture> &pictures)
{
    prefetched().dropUntaken();
    const qreal ratio = screenPixelRatio();
    QList<Picture> wanted;
    for (const Picture &picture : pictures) {
        const QString key = cacheKey(picture.name, picture.size, ratio);
        QPixmap cached;
        if (picture.size.isEmpty() || !exists(picture.name) || QPixmapCache::find(key, &cached))
            continue;
        prefetched().expect(key);
        wanted.append(picture);
    }
    if (wanted.isEmpty())
        return;
    QThreadPool::globalInstance()->start([wanted, ratio] {
        // Renderers of its own: the ones pixmap() keeps belong to the window's thread.
        std::map<QString, std::unique_ptr<QSvgRenderer>> renderers;
        for (const Picture &picture : wanted) {
            auto &svg = renderers[picture.name];
            if (!svg)
                svg = std::make_unique<QSvgRenderer>(resourcePath(picture.name));
            prefetched().deliver(cacheKey(picture.name, picture.size, ratio), rendered(*svg, picture.size, ratio));
        }
    });
}

} // namespace Artwork
