#pragma once

#include "BenchXConnection.h"

#include <QObject>

#include <vector>

// Presses keys through XTEST on its own thread and its own connection, so
// the waits between the presses of a burst never hold the program's thread.
class KeyPresser final : public QObject
{
public:
    struct Press
    {
        quint8 device = 0; // XInput device id
        quint8 keycode = 0;
        int gapMicroseconds = 0; // after the press before it
    };

    bool isValid() const { return m_x.isValid(); }
    QString error() const { return m_x.error(); }
    // Presses the keys in order, then lets them all go.
    void sendBurst(const std::vector<Press> &burst);

private:
    BenchXConnection m_x;
};
