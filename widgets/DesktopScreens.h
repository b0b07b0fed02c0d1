#pragma once

#include "ScreenChoice.h"

#include <QList>

class QScreen;

// The desktop's screens as the settings name them, in QGuiApplication's order.
QList<ScreenDescription> desktopScreens();

// Index of the primary screen among them, -1 without screens.
int primaryScreenIndex();

// The screen a "screen" setting names now, else the primary one (null without screens).
QScreen *screenChosenBy(const QString &setting);
