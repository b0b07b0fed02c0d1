#pragma once

#include "ScreenFit.h"

#include <QPixmap>
#include <QString>

class QPainter;

// The background picture of a presentation window: the artwork rendered at
// the scaled design's own size, and the margins around it filled with the
// artwork's outermost pixel rows or columns, so the screen shows the window's
// colours out to its edges and never the desktop.
class DesignBackground final
{
    Q_DISABLE_COPY_MOVE(DesignBackground)
public:
    explicit DesignBackground(const QString &artworkName);

    void paint(QPainter &painter, const ScreenFit &fit, const QSize &windowSize);

private:
    QString m_artworkName;
    QPixmap m_picture; // rendered once per size: every repaint of the window draws it
};
