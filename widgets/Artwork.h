#pragma once

#include <QPixmap>
#include <QSize>
#include <QString>

class QPainter;
class QRectF;

// The program's SVG artwork, compiled in under ":/artwork/<name>.svg" and
// parsed once per name.
namespace Artwork {

QString resourcePath(const QString &name);
bool exists(const QString &name);
// The size the picture was drawn at; empty for an unknown name.
QSize naturalSize(const QString &name);
// Draws the named picture stretched over the rectangle.
void paint(QPainter &painter, const QString &name, const QRectF &target);
// The named picture rendered at this size, cached.
QPixmap pixmap(const QString &name, const QSize &size);

} // namespace Artwork
