#pragma once

#include <QString>
#include <QStringList>

// The screen that the "screen" setting names: its number in the desktop's
// order counted from 1, or its output name ("HDMI-1", any case). Returns the
// index into `names`, or `primary` when the setting is empty or names no screen.
int chooseScreen(const QString &setting, const QStringList &names, int primary);
