#pragma once

class QWidget;

// Starts drawing the artwork of the window's shown picture boxes and image
// buttons, at their present sizes, on another thread (Artwork::prefetch).
// Called once the window is laid out and before it is shown.
void prefetchShownArtwork(const QWidget &window);
