#pragma once

class QWidget;

// Makes a shown window's backing store at the window's size now and has the
// system map its memory on a pooled thread while the window's own thread goes
// on making windows. A fresh buffer otherwise costs the first paint a page
// fault for every page it fills: several milliseconds for a screen-sized
// window, on the thread that paints. Mapping pages changes nothing in them,
// so neither side waits for the other; memory freed in between (the window
// resized or closed) is refused by the system, or at most mapped for whatever
// uses it next, never written.
void prefaultBackingStore(QWidget &window);
