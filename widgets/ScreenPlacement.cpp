#include "ScreenPlacement.h"

#include "DesignLayout.h"
#include "ScreenChoice.h"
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

QScreen *ScreenPlacement::chosenScreen() const
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    QStringList names;
    for (const QScreen *screen : screens)
        names.append(screen->name());
    const int index = chooseScreen(m_screenSetting, names, int(screens.indexOf(QGuiApplication::primaryScreen())));
    return index >= 0 && index < screens.size() ? screens.at(index) : QGuiApplication::primaryScreen();
}

void ScreenPlacement::place()
{
    QScreen *screen = chosenScreen();
    const QRect screenRect = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    const ScreenFit fit(screenRect, m_fill);
    if (screen && m_window->screen() != screen)
        m_window->setScreen(screen);
    m_layout.apply(fit);
    m_window->setFixedSize(fit.windowRect().size());
    m_window->move(fit.windowRect().topLeft());
}

void ScreenPlacement::watchScreen(QScreen *screen)
{
    connect(screen, &QScreen::geometryChanged, this, &ScreenPlacement::placeSoon);
}

void ScreenPlacement::placeSoon()
{
    m_placeAgain.start();
}
