#pragma once

#include <QObject>
#include <QRect>
#include <QString>
#include <QTimer>

class DesignLayout;
class QScreen;
class QWidget;

// Puts a presentation window on the screen the settings name, at the design's
// size or filling that screen, and keeps it there: when a screen is added,
// removed or changes its size (a projector plugged in or out), the window
// moves to and fits its screen again, or the primary screen when its own is gone.
class ScreenPlacement final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ScreenPlacement)
public:
    // `screenSetting`: a screen as chooseScreen reads it (number, output name,
    // model, serial); empty or unknown means the primary screen. Filling it,
    // the window is full screen there. The window owns the placement.
    ScreenPlacement(QWidget *window, DesignLayout &layout, bool fill, const QString &screenSetting);

    // A window over the hall's screen (the cover, "扫码加入"): full screen on
    // the screen that shows the contest screen, by the desktop's rules, and
    // there at once, as no window manager may be there to size it; later it
    // follows the screen the settings name, as the contest screen does.
    static void fillContestScreen(
        QWidget *window, const QWidget *contestScreen, DesignLayout &layout, const QString &screenSetting);
    // The area such a window takes: the whole of the screen that shows the
    // contest screen (the primary screen without one).
    static QRect screenArea(const QWidget *contestScreen);

    // The screen the setting names now, or the primary screen.
    QScreen *chosenScreen() const;
    // Moves and sizes the window and lays its controls out for the chosen screen.
    void place();

private:
    void watchScreen(QScreen *screen);
    void placeSoon();

    QWidget *m_window;
    DesignLayout &m_layout;
    bool m_fill;
    QString m_screenSetting;
    // Screen changes come in bursts (a removal also changes the primary
    // screen); the window is placed once, after the burst.
    QTimer m_placeAgain;
};
