#pragma once

#include "ScreenChoice.h"

#include <QString>

// What the settings window tells about the screens the program sees, so the
// quiz master can write "screen" and "host_screen" in font.ini: each screen
// with its number, output name, size, maker, model and serial number, and
// which one shows the contest and which the host window.
struct ScreenUse
{
    QList<ScreenDescription> screens;
    int primary = -1;
    QString contestSetting;
    QString hostSetting;
};

// One line per screen, then the settings and what they choose.
QString screenListText(const ScreenUse &use);

// The choice in one short line: "比赛屏幕：2 HDMI-1 1920×1080；主持人屏幕：无".
QString screenChoiceLine(const ScreenUse &use);
