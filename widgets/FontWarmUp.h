#pragma once

#include <QChar>
#include <QFont>
#include <QList>

// Loads, on the calling thread, the face each font draws `sample` with: the
// font database read, the face chosen and opened. A window calls it once its
// frame is up for texts it will show later, so they appear as fast as the rest.
void loadFaces(const QList<QFont> &fonts, QChar sample);

// The same on a pooled thread while a window is being made. Faces are kept per
// thread, but the font database and the choice of face are shared: the first
// text the window measures finds them ready, which are otherwise the largest
// piece of its first frame.
void warmUpFonts(const QList<QFont> &fonts, QChar sample);
