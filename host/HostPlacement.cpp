/*
 * Decides from the host and contest settings where the host window goes, and applies it: hidden,
 * full screen on a screen of its own, or an ordinary window on a screen other than the hall's.
 * Every screen change restarts a zero-interval single-shot timer, so a burst of changes ends in
 * one place call. m_placedAs remembers the last placement, so the frame is set up only when the
 * kind changes, and a window already placed is not moved again.
 */
#include "HostPlacement.h"

#include "DesktopScreens.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace {

int contestScreenIndex(const QString &contestSetting)
{
    // The contest screen's index, found by the same rule that places the contest screen itself, so
    // the host avoids exactly that screen.
    return chooseScreen(contestSetting, desktopScreens(), primaryScreenIndex());
}

} // namespace

HostPlacement::HostPlacement(QWidget *host, const QString &hostSetting, const QString &contestSetting)
    : QObject(host)
    , m_host(host)
    , m_hostSetting(hostSetting)
    , m_contestSetting(contestSetting)
{
    // After the contest screen's own placement, which also waits for the burst to end.
    m_placeAgain.setSingleShot(true);
    m_placeAgain.setInterval(0);
    connect(&m_placeAgain, &QTimer::timeout, this, &HostPlacement::place);
    auto watch
        = [this](QScreen *screen) { connect(screen, &QScreen::geometryChanged, this, &HostPlacement::placeSoon); };
    for (QScreen *screen : QGuiApplication::screens())
        watch(screen);
    // Screens that appear later get the same geometry watch, and their arrival places the window
    // again.
    connect(qGuiApp, &QGuiApplication::screenAdded, this, [this, watch](QScreen *screen) {
        watch(screen);
        placeSoon();
    });
    connect(qGuiApp, &QGuiApplication::screenRemoved, this, &HostPlacement::placeSoon);
    connect(qGuiApp, &QGuiApplication::primaryScreenChanged, this, &HostPlacement::placeSoon);
}

HostScreenChoice HostPlacement::choiceFor(const QString &hostSetting, const QString &contestSetting)
{
    return chooseHostScreen(hostSetting, desktopScreens(), contestScreenIndex(contestSetting));
}

void HostPlacement::place()
{
    const HostScreenChoice chosen = choice();
    switch (chosen.kind) {
    case HostScreenChoice::Kind::None:
        m_host->hide();
        break;
    case HostScreenChoice::Kind::Screen: {
        QScreen *screen = QGuiApplication::screens().at(chosen.index);
        // Coming from another kind, the frame and the minimum size are dropped, so the window can
        // take exactly the screen's geometry.
        if (m_placedAs != HostScreenChoice::Kind::Screen) {
            m_host->setWindowFlag(Qt::FramelessWindowHint, true);
            m_host->setMinimumSize(0, 0);
        }
        // Full screen as the contest screen is: leaving that state to change screens.
        if (m_host->screen() != screen && m_host->isFullScreen())
            m_host->setWindowState(m_host->windowState() & ~Qt::WindowFullScreen);
        m_host->setScreen(screen);
        m_host->setGeometry(screen->geometry());
        m_host->setWindowState(m_host->windowState() | Qt::WindowFullScreen);
        m_host->show();
        break;
    }
    case HostScreenChoice::Kind::Window:
        // A window the quiz master has moved or sized is left where it is.
        if (m_placedAs != HostScreenChoice::Kind::Window)
            placeAsWindow(contestScreenIndex(m_contestSetting));
        m_host->show();
        break;
    }
    m_placedAs = chosen.kind;
}

void HostPlacement::placeAsWindow(int contestIndex)
{
    // Another screen than the hall's where there is one.
    const QList<QScreen *> screens = QGuiApplication::screens();
    QScreen *screen = QGuiApplication::primaryScreen();
    // Takes the first screen that is not the contest's; with a single screen the loop picks none,
    // and the primary screen stays.
    for (int i = 0; i < screens.size(); ++i) {
        if (i != contestIndex) {
            screen = screens.at(i);
            break;
        }
    }
    m_host->setWindowState(m_host->windowState() & ~Qt::WindowFullScreen);
    m_host->setWindowFlag(Qt::FramelessWindowHint, false);
    // With no screen at all, the window keeps its size and place; only the full-screen state and
    // the frame are reset.
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // At most 1200 by 800 and at most nine tenths of the free area, centred: on a 1920 by 1040
    // area that is 1200 by 800, placed 360 across and 120 down from its corner.
    const QSize size(std::min(1200, area.width() * 9 / 10), std::min(800, area.height() * 9 / 10));
    m_host->setScreen(screen);
    m_host->setGeometry(
        QRect(area.topLeft() + QPoint((area.width() - size.width()) / 2, (area.height() - size.height()) / 2), size));
}

void HostPlacement::placeSoon()
{
    m_placeAgain.start();
}
