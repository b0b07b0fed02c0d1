#include "ScreenPlacement.h"

#include "DesignLayout.h"
#include "DesktopScreens.h"
#include "ScreenFit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

ScreenPlacement::ScreenPlacement(QWidget *window, DesignLayout &layout, bool fill, const QString &screenSetting)
    : QObject(window)
    , m_window(window)
    , m_layout(layout)
    , m_fill(fill)
    , m_screenSetting(screenSetting)
{
    m_placeAgain.setSingleShot(true);
    m_placeAgain.setInterval(0);
    connect(&m_placeAgain, &QTimer::timeout, this, &ScreenPlacement::place);

    for (QScreen *screen : QGuiApplication::screens())
        watchScreen(screen);
    connect(qGuiApp, &QGuiApplication::screenAdded, this, [this](QScreen *screen) {
        watchScreen(screen);
        placeSoon();
    });
    connect(qGuiApp, &QGuiApplication::screenRemoved, this, &ScreenPlacement::placeSoon);
    connect(qGuiApp, &QGuiApplication::primaryScreenChanged, this, &ScreenPlacement::placeSoon);
}

void ScreenPlacement::fillContestScreen(
    QWidget *window, const QWidget *contestScreen, DesignLayout &layout, const QString &screenSetting)
{
    if (contestScreen && contestScreen->screen())
        window->setScreen(contestScreen->screen());
    window->setGeometry(screenArea(contestScreen));
    window->setWindowState(window->windowState() | Qt::WindowFullScreen);
    new ScreenPlacement(window, layout, true, screenSetting);
}

QRect ScreenPlacement::screenArea(const QWidget *contestScreen)
{
    const QScreen *screen = contestScreen ? contestScreen->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->geometry() : QRect(0, 0, 1024, 768);
}

QScreen *ScreenPlacement::chosenScreen() const
{
    return screenChosenBy(m_screenSetting);
}

void ScreenPlacement::place()
{
    QScreen *screen = chosenScreen();
    const QRect screenRect = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    const ScreenFit fit(screenRect, m_fill);
    const bool changesScreen = screen && m_window->screen() != screen;
    // A window manager keeps a full-screen window on its monitor: it leaves
    // that state to move, and takes it again on its new screen.
    if (changesScreen && m_window->isFullScreen())
        m_window->setWindowState(m_window->windowState() & ~Qt::WindowFullScreen);
    if (changesScreen)
        m_window->setScreen(screen);
    m_layout.apply(fit);
    // The geometry even when full screen: without a window manager (Xvfb, a
    // kiosk) nobody else sizes the window; and on Wayland the position tells
    // the compositor which screen it goes to.
    m_window->setFixedSize(fit.windowRect().size());
    m_window->move(fit.windowRect().topLeft());
    // Full screen by the desktop's rules: the window manager's state on X11,
    // panels and docks behind it; the compositor's on Wayland. A hidden
    // window takes the state when it is shown.
    if (m_fill)
        m_window->setWindowState(m_window->windowState() | Qt::WindowFullScreen);
}

void ScreenPlacement::watchScreen(QScreen *screen)
{
    connect(screen, &QScreen::geometryChanged, this, &ScreenPlacement::placeSoon);
}

void ScreenPlacement::placeSoon()
{
    m_placeAgain.start();
}
