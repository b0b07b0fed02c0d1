#pragma once

#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QKeyCombination>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

class QDBusPendingCallWatcher;

// System-wide shortcuts through the desktop's GlobalShortcuts portal
// (org.freedesktop.portal.GlobalShortcuts), the way a Wayland desktop lets a
// program have them: a session is created, the shortcuts are bound in it (the
// desktop may ask the user first), and the desktop reports each activation.
// Every call is asynchronous: the answer comes as bound() or refused(), once.
class PortalShortcuts final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PortalShortcuts)
public:
    struct Shortcut
    {
        QString id; // stable across runs: the desktop keeps the user's choices under it
        QString description; // shown to the user by the desktop
        QString preferredTrigger; // "CTRL+c", "F5"; empty for none
    };

    explicit PortalShortcuts(const QDBusConnection &bus, QObject *parent = nullptr);
    ~PortalShortcuts() override; // ends the session

    // Asks for the shortcuts, at most once per object.
    void bind(const QList<Shortcut> &shortcuts);

    // The portal's way of writing a combination: modifiers and a key name
    // joined by "+"; empty when the key has no name here.
    static QString trigger(QKeyCombination keys);

Q_SIGNALS:
    // The ids the desktop bound: all, some or none of those asked for.
    void bound(const QStringList &ids);
    // No portal, no GlobalShortcuts in it, or it (or the user) said no.
    void refused();
    void activated(const QString &id);

private Q_SLOTS:
    // Slots by name: QDBusConnection connects D-Bus signals to those only.
    void onResponse(uint response, const QVariantMap &results);
    void onActivated(const QDBusObjectPath &session, const QString &id, qulonglong timestamp, const QVariantMap &);

private:
    enum class Step { Idle, CreatingSession, Binding, Bound, Refused };

    void createSession();
    void bindShortcuts();
    // Sends a method call whose answer comes as a Response signal on a request object.
    void request(const QString &method, const QList<QVariant> &arguments, const QString &token);
    void followRequest(const QString &path);
    void onRequestSent(QDBusPendingCallWatcher *watcher, int sent);
    void refuse();
    QString newToken(const QString &what);

    QDBusConnection m_bus;
    Step m_step = Step::Idle;
    QList<Shortcut> m_shortcuts;
    QString m_requestPath; // the request whose Response is awaited
    int m_requestsSent = 0; // numbers the calls: only the latest one's reply counts
    QString m_sessionPath;
    int m_tokens = 0;
};
