#pragma once

#include "ScreenChoice.h"

#include <QObject>
#include <QString>
#include <QTimer>

class QWidget;

// Puts the host window where "host_screen" says, and keeps it there as
// screens come and go: filling its own screen, as an ordinary window, or
// hidden while it would share the contest screen's screen. The contest
// screen's own screen is found by its "screen" setting, the same rule that
// places it.
class HostPlacement final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HostPlacement)
public:
    HostPlacement(QWidget *host, const QString &hostSetting, const QString &contestSetting);

    // The choice for the screens there are now.
    static HostScreenChoice choiceFor(const QString &hostSetting, const QString &contestSetting);
    HostScreenChoice choice() const { return choiceFor(m_hostSetting, m_contestSetting); }
    void place();

private:
    void placeAsWindow(int contestIndex);
    void placeSoon();

    QWidget *m_host;
    QString m_hostSetting;
    QString m_contestSetting;
    HostScreenChoice::Kind m_placedAs = HostScreenChoice::Kind::None;
    QTimer m_placeAgain;
};
