#include "PortalShortcuts.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QRandomGenerator>

using namespace Qt::StringLiterals;

namespace {

const QString portalService = u"org.freedesktop.portal.Desktop"_s;
const QString portalPath = u"/org/freedesktop/portal/desktop"_s;
const QString shortcutsInterface = u"org.freedesktop.portal.GlobalShortcuts"_s;
const QString requestInterface = u"org.freedesktop.portal.Request"_s;
const QString sessionInterface = u"org.freedesktop.portal.Session"_s;

// The shortcuts as the portal takes them and answers with them: a(sa{sv}).
using ShortcutList = QList<QPair<QString, QVariantMap>>;

// Response codes of a request: 0 done, 1 cancelled by the user, 2 ended otherwise.
constexpr uint responseSuccess = 0;

void registerShortcutList()
{
    static const bool registered = [] {
        qDBusRegisterMetaType<QPair<QString, QVariantMap>>();
        qDBusRegisterMetaType<ShortcutList>();
        return true;
    }();
    Q_UNUSED(registered);
}

// An object path as the portal may send it: "s" (as documented for the
// session handle) or "o".
QString pathOf(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<QDBusObjectPath>())
        return value.value<QDBusObjectPath>().path();
    return value.toString();
}

QStringList idsOf(const QVariant &shortcuts)
{
    ShortcutList list;
    if (shortcuts.metaType() == QMetaType::fromType<QDBusArgument>())
        shortcuts.value<QDBusArgument>() >> list;
    else
        list = shortcuts.value<ShortcutList>();
    QStringList ids;
    for (const auto &shortcut : std::as_const(list))
        ids << shortcut.first;
    return ids;
}

QString keyName(Qt::Key key)
{
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return QString(QChar(u'0' + (key - Qt::Key_0)));
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return QString(QChar(u'a' + (key - Qt::Key_A)));
    if (key >= Qt::Key_F1 && key <= Qt::Key_F35)
        return u"F%1"_s.arg(key - Qt::Key_F1 + 1);
    return {};
}

} // namespace

PortalShortcuts::PortalShortcuts(const QDBusConnection &bus, QObject *parent)
    : QObject(parent)
    , m_bus(bus)
{
    registerShortcutList();
}

PortalShortcuts::~PortalShortcuts()
{
    if (!m_sessionPath.isEmpty() && m_bus.isConnected()) {
        // No answer is awaited: the portal also ends the session when the program leaves the bus.
        m_bus.send(QDBusMessage::createMethodCall(portalService, m_sessionPath, sessionInterface, u"Close"_s));
    }
}

QString PortalShortcuts::trigger(QKeyCombination keys)
{
    const QString key = keyName(keys.key());
    if (key.isEmpty())
        return {};
    QStringList parts;
    const Qt::KeyboardModifiers modifiers = keys.keyboardModifiers();
    if (modifiers & Qt::ControlModifier)
        parts << u"CTRL"_s;
    if (modifiers & Qt::AltModifier)
        parts << u"ALT"_s;
    if (modifiers & Qt::ShiftModifier)
        parts << u"SHIFT"_s;
    if (modifiers & Qt::MetaModifier)
        parts << u"LOGO"_s;
    parts << key;
    return parts.join(u'+');
}

void PortalShortcuts::bind(const QList<Shortcut> &shortcuts)
{
    if (m_step != Step::Idle)
        return;
    m_shortcuts = shortcuts;
    if (!m_bus.isConnected()) {
        refuse();
        return;
    }
    createSession();
}

QString PortalShortcuts::newToken(const QString &what)
{
    // Unique and not guessable, with a prefix of our own.
    return u"quizhost_%1_%2_%3"_s.arg(what).arg(++m_tokens).arg(QRandomGenerator::global()->generate());
}

void PortalShortcuts::createSession()
{
    m_step = Step::CreatingSession;
    const QString token = newToken(u"request"_s);
    const QVariantMap options { { u"handle_token"_s, token }, { u"session_handle_token"_s, newToken(u"session"_s) } };
    request(u"CreateSession"_s, { options }, token);
}

void PortalShortcuts::bindShortcuts()
{
    m_step = Step::Binding;
    // Activations may come as soon as the desktop binds: listen first.
    m_bus.connect(portalService, portalPath, shortcutsInterface, u"Activated"_s, this,
        SLOT(onActivated(QDBusObjectPath, QString, qulonglong, QVariantMap)));

    ShortcutList shortcuts;
    for (const Shortcut &shortcut : std::as_const(m_shortcuts)) {
        QVariantMap properties { { u"description"_s, shortcut.description } };
        if (!shortcut.preferredTrigger.isEmpty())
            properties.insert(u"preferred_trigger"_s, shortcut.preferredTrigger);
        shortcuts.append({ shortcut.id, properties });
    }
    const QString token = newToken(u"request"_s);
    const QVariantMap options { { u"handle_token"_s, token } };
    // No parent window: a Wayland window has no identifier the toolkit hands out.
    request(u"BindShortcuts"_s,
        { QVariant::fromValue(QDBusObjectPath(m_sessionPath)), QVariant::fromValue(shortcuts), QString(), options },
        token);
}

void PortalShortcuts::request(const QString &method, const QList<QVariant> &arguments, const QString &token)
{
    // The request's path is known before the call: listening first means no
    // Response can come before we hear it.
    QString sender = m_bus.baseService().mid(1);
    sender.replace(u'.', u'_');
    followRequest(u"%1/request/%2/%3"_s.arg(portalPath, sender, token));

    QDBusMessage call = QDBusMessage::createMethodCall(portalService, portalPath, shortcutsInterface, method);
    call.setArguments(arguments);
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    const int sent = ++m_requestsSent;
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
        [this, sent](QDBusPendingCallWatcher *finished) { onRequestSent(finished, sent); });
}

void PortalShortcuts::followRequest(const QString &path)
{
    if (path == m_requestPath)
        return;
    if (!m_requestPath.isEmpty()) {
        m_bus.disconnect(
            portalService, m_requestPath, requestInterface, u"Response"_s, this, SLOT(onResponse(uint, QVariantMap)));
    }
    m_requestPath = path;
    if (!m_bus.connect(
            portalService, m_requestPath, requestInterface, u"Response"_s, this, SLOT(onResponse(uint, QVariantMap)))) {
        refuse(); // an answer that could never be heard
    }
}

void PortalShortcuts::onRequestSent(QDBusPendingCallWatcher *watcher, int sent)
{
    watcher->deleteLater();
    const QDBusPendingReply<QDBusObjectPath> reply = *watcher;
    if (m_step != Step::CreatingSession && m_step != Step::Binding)
        return;
    // The portal may answer a call after its request's Response: by then the
    // next request is awaited, and the old call's path is no longer the one to hear.
    if (sent != m_requestsSent)
        return;
    if (reply.isError()) {
        // No portal on the bus, or none with global shortcuts.
        refuse();
        return;
    }
    // An older portal makes up its own request path.
    followRequest(reply.value().path());
}

void PortalShortcuts::onResponse(uint response, const QVariantMap &results)
{
    if (response != responseSuccess) {
        refuse();
        return;
    }
    if (m_step == Step::CreatingSession) {
        m_sessionPath = pathOf(results.value(u"session_handle"_s));
        if (m_sessionPath.isEmpty()) {
            refuse();
            return;
        }
        bindShortcuts();
    } else if (m_step == Step::Binding) {
        m_step = Step::Bound;
        Q_EMIT bound(idsOf(results.value(u"shortcuts"_s)));
    }
}

void PortalShortcuts::onActivated(const QDBusObjectPath &session, const QString &id, qulonglong, const QVariantMap &)
{
    if (m_step == Step::Bound && session.path() == m_sessionPath)
        Q_EMIT activated(id);
}

void PortalShortcuts::refuse()
{
    if (m_step == Step::Refused || m_step == Step::Bound)
        return;
    m_step = Step::Refused;
    if (!m_requestPath.isEmpty()) {
        m_bus.disconnect(
            portalService, m_requestPath, requestInterface, u"Response"_s, this, SLOT(onResponse(uint, QVariantMap)));
        m_requestPath.clear();
    }
    Q_EMIT refused();
}
