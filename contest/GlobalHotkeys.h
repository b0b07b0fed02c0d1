#pragma once

#include <QAbstractNativeEventFilter>
#include <QList>
#include <QObject>

class QWidget;

// System-wide key combinations. On X11 each is a passive key grab on the root
// window (with the Caps Lock and Num Lock variants), taken from the native
// event stream, so the key never reaches the application that has the focus.
// Without X11 the combinations work while the program has the focus.
class GlobalHotkeys final : public QObject, public QAbstractNativeEventFilter
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(GlobalHotkeys)
public:
    // window receives the focus-only fallback shortcuts.
    explicit GlobalHotkeys(QWidget *window, QObject *parent = nullptr);
    ~GlobalHotkeys() override; // releases every grab

    // modifierFlags: 2 = Ctrl, 0 = none; virtualKey: Windows virtual-key code.
    // Returns the registration's id (> 0), or 0 when the combination is refused.
    int registerHotkey(int modifierFlags, int virtualKey);
    struct Combination
    {
        int modifierFlags = 0;
        int virtualKey = 0;
    };
    // The same for many at once, in one round trip to the X server: the ids
    // in their order, 0 for each one refused.
    QList<int> registerHotkeys(const QList<Combination> &combinations);
    bool isSystemWide() const;

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

Q_SIGNALS:
    void hotkeyPressed(int id, int secondValue);

private:
    struct Private;
    Private *d;
};
