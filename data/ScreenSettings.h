#pragma once

#include <QString>

// Where the presentation windows go, from "font.ini": "fit" = "1" makes them
// fill their screen, anything else keeps the design's own size; "screen"
// names the screen (a number counted from 1 or an output name), empty for the
// primary screen; a monitor's model or serial number names it too. Read when
// a window is created, like the other settings.
struct ScreenSettings
{
    bool fill = false;
    QString screen;
};

ScreenSettings readScreenSettings();
