#pragma once

#include "Outcome.h"

#include <QList>
#include <QString>

// The settings file "font.ini" in the program folder, section "myset".
// Keys and section names match without regard to case. Writes change only
// their own lines and go through a temporary file and an atomic rename, so a
// failed write leaves the file exactly as it was.

struct SettingValue
{
    QString key;
    QString value;
};

QString readSetting(const QString &key);
Outcome writeSetting(const QString &key, const QString &value);
// Several keys in one write: either all of them are stored or none.
Outcome writeSettings(const QList<SettingValue> &values);

// Another section of the same file, e.g. "buzzers".
QString readSectionSetting(const QString &section, const QString &key);
Outcome writeSectionSettings(const QString &section, const QList<SettingValue> &values);

// The same on a named file, for tools and tests.
QString readSettingFrom(const QString &iniPath, const QString &key);
Outcome writeSettingTo(const QString &iniPath, const QString &key, const QString &value);
Outcome writeSettingsTo(const QString &iniPath, const QList<SettingValue> &values);
QString readSectionSettingFrom(const QString &iniPath, const QString &section, const QString &key);
Outcome writeSectionSettingsTo(const QString &iniPath, const QString &section, const QList<SettingValue> &values);
