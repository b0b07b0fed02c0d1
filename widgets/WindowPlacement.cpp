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
    const QScreen *screen = window->screen();
    const int screenWidth = screen ? screen->geometry().width() : presentationWidth;
    window->move(centredLeft(screenWidth), 0);
}
