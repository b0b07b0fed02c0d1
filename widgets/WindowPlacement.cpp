#include "WindowPlacement.h"

#include <QScreen>
#include <QWidget>

#include <cmath>

int centredLeft(int screenWidth)
{
    return static_cast<int>(std::trunc((screenWidth - presentationWidth) / 2.0));
}

void placeAtTopCentre(QWidget *window)
{
    // The screen's own offset counts: on a desktop of several screens this
    // one need not start at the desktop's origin.
    const QScreen *screen = window->screen();
    const QRect area = screen ? screen->geometry() : QRect(0, 0, presentationWidth, presentationHeight);
    window->move(area.x() + centredLeft(area.width()), area.y());
}
