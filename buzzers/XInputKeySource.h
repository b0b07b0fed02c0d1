#pragma once

#include "BuzzerArbiter.h"
#include "BuzzerDesktop.h"
#include "BuzzerDevices.h"
#include "ServerClock.h"

#include <QAbstractNativeEventFilter>
#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QStringList>

#include <optional>

struct xcb_connection_t;
struct _XCBKeySymbols;

// A key press with everything the buzzers need of it.
struct HeardPress
{
    BuzzerPress press;
    QString device; // the device's label ("USB Buzzer", "USB Buzzer#2"); empty when unknown
    QString identity; // what tells the device from others of its name (DeviceIdentity); may be empty
    quint32 keysym = 0; // unshifted
};

// Every key press of every keyboard, whichever window has the focus: XInput 2
// raw key events on the root window, each with its source device and the X
// server's time. Without XInput 2 the keys typed into this program's own
// windows, known by key code alone. Under XWayland, where every keyboard is
// one device and any key typed into any X11 window would count, none. One per
// program, on Qt's X connection.
class XInputKeySource final : public QObject, public QAbstractNativeEventFilter
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(XInputKeySource)
public:
    static XInputKeySource *instance();
    ~XInputKeySource() override;

    bool hasX11() const { return m_connection != nullptr; }
    bool hasRawKeys() const { return m_rawKeys; }
    // Whether a key's press can be a team's: not where the keyboards cannot
    // be told apart (the learning window then learns nothing either).
    bool hearsBuzzers() const { return m_keyboards != BuzzerDesktop::Keyboards::AllAsOne; }
    // What does not work, for the quiz master; empty when all does.
    QString problem() const;

    // The keyboards plugged in and which team's each is; two devices with
    // one name are "name" and "name#2".
    const BuzzerDevices &devices() const { return m_devices; }
    // The teams' stored keys, for matching them to keyboards.
    void setTeamKeys(const QList<BuzzerKey> &keys) { m_devices.setKeys(keys); }
    QString keyName(quint32 keycode) const;
    // The X server's time now, as its events stamp it. The server is asked
    // for its time at start; until it answers, and without an X server at
    // all, the steady clock's milliseconds in 32 bits.
    qint64 serverNow() const;
    // Whether serverNow() is on the X server's time yet.
    bool hasServerTime() const { return m_clockSet; }

    // While a learning window listens, presses are no buzzer presses.
    void setLearning(bool learning) { m_learning = learning; }
    bool isLearning() const { return m_learning; }

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

Q_SIGNALS:
    void keyPressed(const HeardPress &press);
    // A keyboard came or went.
    void devicesChanged();

private:
    XInputKeySource();
    bool selectRawKeys();
    bool selectModifierState();
    bool selectHierarchy();
    bool readDevices();
    void judgeKeyboards();
    QList<KeyboardDevice> listKeyboards();
    QString identityOf(int device, quint32 nodeAtom, quint32 productAtom);
    void readModifierKeys();
    void createTimeWindow();
    void askServerTime();
    void serverTimeAnswered(quint32 serverTime);
    qint64 unwrap(quint32 serverTime);
    void heard(int device, quint32 keycode, quint32 serverTime, std::optional<bool> modifierHeld);
    void released(quint32 keycode);

    xcb_connection_t *m_connection = nullptr;
    _XCBKeySymbols *m_keySymbols = nullptr;
    quint8 m_xinputOpcode = 0;
    bool m_rawKeys = false;
    bool m_learning = false;
    BuzzerDesktop::Keyboards m_keyboards = BuzzerDesktop::Keyboards::None;
    QList<quint32> m_roots;
    BuzzerDevices m_devices;
    QSet<quint32> m_modifierKeys; // key codes of Ctrl, Alt and Super
    QSet<quint32> m_heldModifiers; // without XKB: from the raw presses and releases
    bool m_modifierState = false; // XKB reports the modifier state
    quint8 m_xkbEventBase = 0;
    quint16 m_blockingMask = 0;
    quint8 m_currentModifiers = 0;
    // Raw presses the learning window took, by key code and server time: the
    // same press as a window's key event goes nowhere, so the Esc that closes
    // the learning window does not close the window under it as well.
    QSet<QPair<quint32, quint32>> m_taken;
    ServerClock m_clock;
    bool m_clockSet = false;
    quint32 m_lastTime = 0;
    qint64 m_epoch = 0;
    // A window of ours whose property changes bring the server's time.
    quint32 m_timeWindow = 0;
    quint32 m_timeAtom = 0;
    QElapsedTimer m_timeAsked;
    int m_timeQuestions = 0;
};

Q_DECLARE_METATYPE(HeardPress)
