#pragma once

class QWidget;

// The presentation windows are 1024 x 768 at the top of the screen, centred
// horizontally: left = (screen width - 1024) / 2 in double precision,
// truncated toward zero, so an 800-pixel screen gives -112.
inline constexpr int presentationWidth = 1024;
inline constexpr int presentationHeight = 768;

int centredLeft(int screenWidth);

// Moves the window to the top of the screen it is on, centred horizontally.
void placeAtTopCentre(QWidget *window);
