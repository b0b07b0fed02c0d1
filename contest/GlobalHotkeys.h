#pragma once

#include <QAbstractNativeEventFilter>
#include <QDBusConnection>
#include <QKeyCombination>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class PortalShortcuts;
class QWidget;

// System-wide key combinations, taken as the desktop allows:
// - on X11 each is a passive key grab on the root window (with the Caps Lock
//   and Num Lock variants), taken from the native event stream, so the key
//   never reaches the application that has the focus;
// - in a Wayland session the desktop's GlobalShortcuts portal is asked for
//   them; until it answers, and for what it does not bind, they work while a
//   window of the program has the focus (natively) or an X11 window has it
//   (under XWayland, where the grabs see nothing else);
// - elsewhere they work while a window of the program has the focus.
class GlobalHotkeys final : public QObject, public QAbstractNativeEventFilter
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(GlobalHotkeys)
public:
    struct Hotkey
    {
        QKeyCombination keys;
        QString description; // what it does, for the desktop's list of shortcuts
    };

    // Where the program runs, as far as its hotkeys care.
    struct Desktop
    {
        bool x11 = false; // an X11 client: the grabs
        bool waylandSession = false; // natively or through XWayland: the portal
        QDBusConnection bus { QString() }; // the session bus, where the portal is asked
        // The running application's desktop.
        static Desktop current();
    };

    // window receives the shortcuts that work while the program has the focus.
    explicit GlobalHotkeys(QWidget *window, QObject *parent = nullptr);
    GlobalHotkeys(QWidget *window, const Desktop &desktop, QObject *parent = nullptr);
    ~GlobalHotkeys() override; // releases every grab and ends the portal's session

    // Takes the combinations; returns those refused: held by another program,
    // taken already, or given by no key of this keyboard. The portal is asked
    // once, for every combination taken before the event loop next runs.
    QList<QKeyCombination> registerHotkeys(const QList<Hotkey> &hotkeys);
    bool registerHotkey(const Hotkey &hotkey);
    // Every combination refused so far, whoever asked for it, as text() writes
    // it, in the order asked: named to the quiz master once the program is up.
    QStringList refused() const;
    // Key grabs on X11: the combinations work whatever window has the focus.
    bool isSystemWide() const;

    // Why the combinations work only while a window of the program has the
    // focus, said once the desktop has answered; empty when they work
    // everywhere, or while the answer is awaited.
    QString notice() const;
    static const QString onlyWhileFocused;

    // The combination as the quiz master reads it on the keyboard: "Ctrl+C", "F5".
    static QString text(QKeyCombination keys);

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

Q_SIGNALS:
    void pressed(QKeyCombination keys);
    void noticeChanged(const QString &notice);

private:
    void askPortal();
    void takeOverBound(const QStringList &ids);
    void setNotice(const QString &notice);

    struct Private;
    Private *d;
};
