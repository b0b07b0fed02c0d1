#pragma once

#include "LineProcess.h"

#include <QProcessEnvironment>
#include <QString>

// A D-Bus session bus of the test's own: a dbus-daemon that ends with this
// object, or with the test process if that dies first. Names taken on it
// reach no desktop session the tests may run in.
class PrivateBus final
{
    Q_DISABLE_COPY_MOVE(PrivateBus)
public:
    PrivateBus();

    // Starts the daemon and waits for its address; false with why set.
    bool start(QString *why, const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment());
    // Its address, for QDBusConnection::connectToBus or DBUS_SESSION_BUS_ADDRESS.
    QString address() const { return m_address; }
    QString report() const { return m_daemon.report(); }

private:
    LineProcess m_daemon;
    QString m_address;
};
