#pragma once

#include <QChar>
#include <QFont>
#include <QList>

// Loads the face each font draws `sample` with: the font database read, the
// face chosen and opened. A window calls it once its frame is up for texts it
// will show later, so they appear as fast as the rest.
void loadFaces(const QList<QFont> &fonts, QChar sample);
