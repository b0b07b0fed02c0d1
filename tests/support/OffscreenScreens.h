#pragma once

#include <QList>
#include <QRect>
#include <QString>

// The screens of Qt's offscreen platform, changed while the test runs: Qt
// then adds, removes and resizes its QScreens as it would for a projector
// plugged in or out. Only on QT_QPA_PLATFORM=offscreen.
//
//   OffscreenScreens::set({ { u"DP-1"_s, { 0, 0, 1366, 768 } }, { u"HDMI-1"_s, { 1366, 0, 1920, 1080 } } });
namespace OffscreenScreens {

struct Screen
{
    QString name;
    QRect geometry;
};

// False on another platform.
bool available();
// Replaces the desktop's screens; the first one is the primary. Returns once Qt has taken them in.
bool set(const QList<Screen> &screens);
// The platform's single default screen again.
void reset();

} // namespace OffscreenScreens
