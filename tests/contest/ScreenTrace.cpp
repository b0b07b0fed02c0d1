/*
 * Subscribes to four ContestScreen signals and appends one text entry per emission to entries, in
 * emission order. Each entry uses the screen itself as connection context, so the lambdas only run
 * while that screen exists.
 */
#include "ScreenTrace.h"

#include "ContestScreen.h"

using namespace Qt::StringLiterals;

ScreenTrace::ScreenTrace(ContestScreen &screen)
{
    QObject::connect(&screen, &ContestScreen::countdownTimerSet, &screen,
        [this](int ms) { entries << u"timer:"_s + QString::number(ms); });
    // The count line is read when the signal fires, so each entry shows the screen as it stood at
    // that emission.
    QObject::connect(&screen, &ContestScreen::screenChanged, &screen,
        [this, &screen] { entries << u"screen:"_s + screen.screen().countLine; });
    QObject::connect(&screen, &ContestScreen::messageRequested, &screen,
        [this](const QString &title, const QString &text) { entries << u"message:"_s + title + u":"_s + text; });
    QObject::connect(&screen, &ContestScreen::coverScreenRequested, &screen, [this] { entries << u"cover"_s; });
}
