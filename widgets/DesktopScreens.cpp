/*
 * Lists the desktop's screens in QGuiApplication's order and resolves a screen setting against
 * that list through chooseScreen.
 */
#include "DesktopScreens.h"

#include <QGuiApplication>
#include <QScreen>

QList<ScreenDescription> desktopScreens()
{
    QList<ScreenDescription> described;
    for (const QScreen *screen : QGuiApplication::screens())
        described.append(
            { screen->name(), screen->manufacturer(), screen->model(), screen->serialNumber(), screen->geometry() });
    return described;
}

int primaryScreenIndex()
{
    // indexOf yields -1 when the primary screen is absent from the list.
    return int(QGuiApplication::screens().indexOf(QGuiApplication::primaryScreen()));
}

QScreen *screenChosenBy(const QString &setting)
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    const int index = chooseScreen(setting, desktopScreens(), primaryScreenIndex());
    // Any index outside the list, -1 included, falls back to the primary screen.
    return index >= 0 && index < screens.size() ? screens.at(index) : QGuiApplication::primaryScreen();
}
