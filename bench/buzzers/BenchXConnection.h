#pragma once

#include <QByteArray>
#include <QRgb>
#include <QString>
#include <QtGlobal>

#include <optional>

struct xcb_connection_t;

// The benchmark's own connection to the X server, beside the program's: key
// presses through XTEST on chosen keyboards, the server's clock read against the steady clock,
// and a pixel read back from a window. One thread per connection.
class BenchXConnection final
{
    Q_DISABLE_COPY_MOVE(BenchXConnection)
public:
    BenchXConnection();
    ~BenchXConnection();

    bool isValid() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }

    // server milliseconds − steady milliseconds lies in [low, high]: every
    // round trip brackets the server's stamp between the steady times of
    // request and reply, and the stamp is truncated to whole milliseconds.
    struct ClockOffset
    {
        double low = 0;
        double high = 0;
        double middle() const { return (low + high) / 2; }
        double margin() const { return (high - low) / 2; }
    };
    ClockOffset measureClockOffset(int roundTrips);

    // The major opcode of an extension, as its events name it.
    std::optional<quint8> extensionOpcode(const QByteArray &name);
    // One key of one keyboard (an XInput device id), sent at once. XTEST
    // presses it as that device's own key: the raw event names the device,
    // and the server switches the core keyboard over to it as for a real one.
    void fakeKey(quint8 device, quint8 keycode, bool press);
    // The colour of one pixel of a window, read back from the server.
    std::optional<QRgb> pixel(quint32 window, int x, int y);

private:
    bool createClockWindow();

    xcb_connection_t *m_connection = nullptr;
    quint32 m_root = 0;
    quint32 m_clockWindow = 0;
    quint32 m_clockAtom = 0;
    quint8 m_deviceKeyPress = 0; // the XInput 1 event type DeviceKeyPress
    QString m_error;
};
