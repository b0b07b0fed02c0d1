#pragma once

#include <QString>
#include <QStringList>

// The program under test (QUIZHOST_PROGRAM) run to its end as from a terminal
// without a display: no DISPLAY, WAYLAND_DISPLAY or QT_QPA_PLATFORM, the
// C.UTF-8 locale.
struct ProgramRun
{
    bool exited = false; // it ended by itself in time, not by a signal
    int status = -1;
    QString output;
    QString error;
};

// In workingDirectory, or in the test's own when that is empty.
ProgramRun runWithoutDisplay(const QStringList &arguments, const QString &workingDirectory = {});
