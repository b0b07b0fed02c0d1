#pragma once

#include "Outcome.h"

#include <QByteArray>
#include <QString>

// The pictures "banner.jpg" and "screen.jpg" in the program folder.

// Whether a chosen file can be copied at all: a path is given, it names a
// file (not a folder) and that file can be opened. The reason says which.
Outcome checkPictureSource(const QString &sourcePath);

// Copies the source byte for byte over the target in the program folder. The
// copy goes through a temporary file, so a failure leaves the old picture; a
// symbolic link at the target is replaced, the file it led to left alone.
Outcome replacePicture(const QString &sourcePath, const QString &targetFileName);

// The whole file from the program folder; empty when missing or unreadable.
QByteArray loadPicture(const QString &fileName);
