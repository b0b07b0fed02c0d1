#pragma once

#include <QString>

// The settings file "font.ini" in the program folder, section "myset".
// Keys and section names match without regard to case. Writes change only
// their own line and go through a temporary file and an atomic rename.
QString readSetting(const QString &key);
bool writeSetting(const QString &key, const QString &value);

// The same on a named file, for tools and tests.
QString readSettingFrom(const QString &iniPath, const QString &key);
bool writeSettingTo(const QString &iniPath, const QString &key, const QString &value);
