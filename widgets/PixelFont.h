#pragma once

#include <QFont>
#include <QString>

// The presentation windows are laid out in device pixels, so their fonts are
// sized in pixels too: a size reads the same whatever the display's dpi.
QFont pixelFont(const QString &family, int pixelSize, bool bold = false);
