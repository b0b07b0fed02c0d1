#pragma once

#include "ScreenFit.h"

#include <QColor>
#include <QList>
#include <QString>

class QPainter;

// The background picture of a presentation window: the artwork drawn over
// the scaled design's area at the screen's resolution, and the margins around
// it filled with the artwork's outermost pixel column or row, so the screen
// shows the window's own colours out to its edges and never the desktop.
// It paints every pixel of the window.
class DesignBackground final
{
    Q_DISABLE_COPY_MOVE(DesignBackground)
public:
    explicit DesignBackground(const QString &artworkName);

    void paint(QPainter &painter, const ScreenFit &fit, const QSize &windowSize);

    // An edge of the picture as runs of one colour, from its start.
    struct Run
    {
        int length = 0;
        QColor colour;
    };

private:
    void findEdges(const QSize &designSize);

    QString m_artworkName;
    // Made once per size. Runs of colour fill the margins with a few plain
    // rectangles: cheaper than any copy of the picture.
    QSize m_edgesSize;
    QList<Run> m_left;
    QList<Run> m_right;
    QList<Run> m_top;
    QList<Run> m_bottom;
};
