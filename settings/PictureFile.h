#pragma once

#include <QString>

// Whether the file decodes as a picture the screens can show: its bytes, not
// its name, decide.
bool isDisplayablePicture(const QString &path);
