#pragma once

#include <QByteArray>
#include <QString>

// The pictures "banner.jpg" and "screen.jpg" in the program folder.

// Copies the source byte for byte over the target in the program folder. The
// copy goes through a temporary file, so a failure leaves the old picture.
bool replacePicture(const QString &sourcePath, const QString &targetFileName);

// The whole file from the program folder; empty when missing or unreadable.
QByteArray loadPicture(const QString &fileName);
