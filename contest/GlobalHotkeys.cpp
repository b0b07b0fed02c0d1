#include "GlobalHotkeys.h"

#include "PortalShortcuts.h"

#include <QGuiApplication>
#include <QHash>
#include <QKeySequence>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QShortcut>
#include <QWidget>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

const QString GlobalHotkeys::onlyWhileFocused = u"当前桌面不允许全局热键：请让本程序窗口保持在前台，或使用手机遥控"_s;

namespace {

// X keysyms of the keys this class knows (X11/keysymdef.h).
constexpr xcb_keysym_t keysymF1 = 0xffbe;
constexpr xcb_keysym_t keysymNumLock = 0xff7f;
constexpr xcb_keysym_t keysymAltL = 0xffe9;
constexpr xcb_keysym_t keysymAltR = 0xffea;
constexpr xcb_keysym_t keysymMetaL = 0xffe7;
constexpr xcb_keysym_t keysymSuperL = 0xffeb;
constexpr xcb_keysym_t keysymSuperR = 0xffec;

// The eight core modifier bits; pointer button bits in an event's state are no modifiers.
constexpr uint16_t keyboardModifierBits = 0xff;

constexpr Qt::KeyboardModifiers supportedModifiers
    = Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier | Qt::MetaModifier;

// Main-row digits, letters (their lower-case keysym, as on the key) and F1..F35; 0 for anything else.
xcb_keysym_t keysymFor(Qt::Key key)
{
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return xcb_keysym_t(u'0' + (key - Qt::Key_0));
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return xcb_keysym_t(u'a' + (key - Qt::Key_A));
    if (key >= Qt::Key_F1 && key <= Qt::Key_F35)
        return keysymF1 + xcb_keysym_t(key - Qt::Key_F1);
    return 0;
}

// The combinations this class can take: a key it knows with Ctrl, Alt, Shift or Meta.
bool isSupported(QKeyCombination keys)
{
    return (keys.keyboardModifiers() & ~supportedModifiers) == 0 && keysymFor(keys.key()) != 0;
}

// The id under which the desktop keeps a combination: the same in every run.
QString portalId(QKeyCombination keys)
{
    return QKeySequence(keys).toString(QKeySequence::PortableText);
}

struct FreeDeleter
{
    void operator()(void *p) const { std::free(p); }
};
template<typename T> using XcbReply = std::unique_ptr<T, FreeDeleter>;

} // namespace

struct GlobalHotkeys::Private
{
    // One combination grabbed on X11: its keys (a keysym can sit on several)
    // and its modifiers without the lock variants.
    struct Grab
    {
        QKeyCombination keys;
        QList<xcb_keycode_t> keycodes;
        uint16_t modifiers = 0;

        bool isSameCombination(const Grab &other) const
        {
            return modifiers == other.modifiers && keycodes == other.keycodes;
        }
    };
    // One combination that works while a window of the program has the focus.
    struct FocusShortcut
    {
        QKeyCombination keys;
        QPointer<QShortcut> shortcut;
    };

    QPointer<QWidget> window;
    Desktop desktop;
    QList<Hotkey> taken; // every combination held, however
    QList<QKeyCombination> refusedKeys; // every combination asked for and not held

    // X11: passive grabs on every root window.
    xcb_connection_t *connection = nullptr;
    xcb_key_symbols_t *keySymbols = nullptr;
    QList<xcb_window_t> roots;
    uint16_t numLockMask = 0;
    uint16_t altMask = XCB_MOD_MASK_1;
    uint16_t superMask = XCB_MOD_MASK_4;
    QList<Grab> grabs;
    QSet<xcb_keycode_t> heldKeys;
    QHash<xcb_keycode_t, xcb_timestamp_t> lastRelease;

    QList<FocusShortcut> shortcuts;

    // A Wayland session: the portal, asked once; the combinations it bound.
    PortalShortcuts *portal = nullptr;
    bool portalAsked = false;
    QList<QKeyCombination> viaPortal;
    QString notice;

    bool isTaken(QKeyCombination keys) const;
    bool connectionAlive() const;
    void readModifierMapping();
    QList<xcb_keycode_t> keycodesFor(xcb_keysym_t keysym) const;
    uint16_t x11Modifiers(Qt::KeyboardModifiers modifiers) const;
    QList<uint16_t> lockVariants(uint16_t modifiers) const;
    QList<xcb_void_cookie_t> sendGrabs(const Grab &grab);
    bool granted(const QList<xcb_void_cookie_t> &cookies);
    void ungrab(const Grab &grab);
    void release(QKeyCombination keys);
    const Grab *find(xcb_keycode_t keycode, uint16_t state) const;
    bool isRoot(xcb_window_t id) const { return roots.contains(id); }
    bool isRepeat(xcb_keycode_t keycode, xcb_timestamp_t time) const;
    std::optional<Grab> grabFor(QKeyCombination keys) const;
    QList<bool> addGrabs(const QList<QKeyCombination> &combinations);
    bool addShortcut(GlobalHotkeys *q, QKeyCombination keys);
    // Both return whether the key was one of ours.
    bool handleKeyPress(GlobalHotkeys *q, const xcb_key_press_event_t *key);
    bool handleKeyRelease(const xcb_key_release_event_t *key);
};

bool GlobalHotkeys::Private::isTaken(QKeyCombination keys) const
{
    return std::any_of(taken.cbegin(), taken.cend(), [keys](const Hotkey &hotkey) { return hotkey.keys == keys; });
}

bool GlobalHotkeys::Private::connectionAlive() const
{
    // The application may already be gone when the last owner lets go of us.
    if (!connection || !qGuiApp)
        return false;
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 && x11->connection() == connection;
}

QList<xcb_keycode_t> GlobalHotkeys::Private::keycodesFor(xcb_keysym_t keysym) const
{
    QList<xcb_keycode_t> keycodes;
    std::unique_ptr<xcb_keycode_t, FreeDeleter> found(xcb_key_symbols_get_keycode(keySymbols, keysym));
    if (!found)
        return keycodes;
    for (const xcb_keycode_t *k = found.get(); *k != XCB_NO_SYMBOL; ++k) {
        if (!keycodes.contains(*k))
            keycodes.append(*k);
    }
    return keycodes;
}

// Num Lock, Alt and Super sit on whichever modifier bit the keyboard map gives them.
void GlobalHotkeys::Private::readModifierMapping()
{
    XcbReply<xcb_get_modifier_mapping_reply_t> reply(
        xcb_get_modifier_mapping_reply(connection, xcb_get_modifier_mapping(connection), nullptr));
    if (!reply)
        return;
    const xcb_keycode_t *map = xcb_get_modifier_mapping_keycodes(reply.get());
    const int perModifier = reply->keycodes_per_modifier;

    auto maskOf = [&](std::initializer_list<xcb_keysym_t> keysyms) -> uint16_t {
        QList<xcb_keycode_t> keycodes;
        for (xcb_keysym_t keysym : keysyms)
            keycodes += keycodesFor(keysym);
        for (int modifier = 0; modifier < 8; ++modifier) {
            for (int i = 0; i < perModifier; ++i) {
                const xcb_keycode_t keycode = map[modifier * perModifier + i];
                if (keycode != 0 && keycodes.contains(keycode))
                    return uint16_t(1u << modifier);
            }
        }
        return 0;
    };
    numLockMask = maskOf({ keysymNumLock });
    if (const uint16_t alt = maskOf({ keysymAltL, keysymAltR, keysymMetaL }))
        altMask = alt;
    if (const uint16_t super = maskOf({ keysymSuperL, keysymSuperR }))
        superMask = super;
}

uint16_t GlobalHotkeys::Private::x11Modifiers(Qt::KeyboardModifiers modifiers) const
{
    uint16_t mask = 0;
    if (modifiers & Qt::AltModifier)
        mask |= altMask;
    if (modifiers & Qt::ControlModifier)
        mask |= XCB_MOD_MASK_CONTROL;
    if (modifiers & Qt::ShiftModifier)
        mask |= XCB_MOD_MASK_SHIFT;
    if (modifiers & Qt::MetaModifier)
        mask |= superMask;
    return mask;
}

// A passive grab matches its modifiers exactly, so Caps Lock and Num Lock each need a grab of their own.
QList<uint16_t> GlobalHotkeys::Private::lockVariants(uint16_t modifiers) const
{
    QList<uint16_t> variants;
    for (uint16_t locks :
        { uint16_t(0), uint16_t(XCB_MOD_MASK_LOCK), numLockMask, uint16_t(XCB_MOD_MASK_LOCK | numLockMask) }) {
        if (!variants.contains(modifiers | locks))
            variants.append(modifiers | locks);
    }
    return variants;
}

// Every variant of the combination, asked for without waiting for the answers.
QList<xcb_void_cookie_t> GlobalHotkeys::Private::sendGrabs(const Grab &grab)
{
    QList<xcb_void_cookie_t> cookies;
    for (xcb_window_t root : roots) {
        for (xcb_keycode_t keycode : grab.keycodes) {
            for (uint16_t modifiers : lockVariants(grab.modifiers)) {
                // owner_events false: the press is reported on the root even when our own
                // window has the focus, so it always comes through the same path.
                cookies.append(xcb_grab_key_checked(
                    connection, 0, root, modifiers, keycode, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
            }
        }
    }
    return cookies;
}

// Whether the server took every grab; another client holding one refuses it.
// The first answer waited for brings all earlier ones with it.
bool GlobalHotkeys::Private::granted(const QList<xcb_void_cookie_t> &cookies)
{
    bool refused = false;
    for (xcb_void_cookie_t cookie : cookies) {
        if (xcb_generic_error_t *error = xcb_request_check(connection, cookie)) {
            refused = true;
            std::free(error);
        }
    }
    return !refused;
}

void GlobalHotkeys::Private::ungrab(const Grab &grab)
{
    for (xcb_window_t root : roots) {
        for (xcb_keycode_t keycode : grab.keycodes) {
            for (uint16_t modifiers : lockVariants(grab.modifiers))
                xcb_ungrab_key(connection, keycode, root, modifiers);
        }
    }
    xcb_flush(connection);
}

// The combination no longer taken here (the portal has it): its grab or its shortcut goes.
void GlobalHotkeys::Private::release(QKeyCombination keys)
{
    for (qsizetype i = 0; i < grabs.size(); ++i) {
        if (grabs[i].keys == keys) {
            if (connectionAlive())
                ungrab(grabs[i]);
            grabs.removeAt(i);
            break;
        }
    }
    for (qsizetype i = 0; i < shortcuts.size(); ++i) {
        if (shortcuts[i].keys == keys) {
            delete shortcuts[i].shortcut.data();
            shortcuts.removeAt(i);
            break;
        }
    }
}

const GlobalHotkeys::Private::Grab *GlobalHotkeys::Private::find(xcb_keycode_t keycode, uint16_t state) const
{
    // The lock bits are ignored; any other extra modifier (Ctrl+Shift+C for Ctrl+C) is no match.
    const uint16_t modifiers = state & keyboardModifierBits & ~(XCB_MOD_MASK_LOCK | numLockMask);
    for (const Grab &grab : grabs) {
        if (grab.modifiers == modifiers && grab.keycodes.contains(keycode))
            return &grab;
    }
    return nullptr;
}

// A held key repeats in one of two ways, depending on whether the server's detectable
// auto-repeat is on for this connection: further presses without a release, or a release
// and a press carrying the same timestamp. A real second press always comes after a
// release and at a later time.
bool GlobalHotkeys::Private::isRepeat(xcb_keycode_t keycode, xcb_timestamp_t time) const
{
    if (heldKeys.contains(keycode))
        return true;
    const auto released = lastRelease.constFind(keycode);
    return released != lastRelease.cend() && *released == time;
}

GlobalHotkeys::Desktop GlobalHotkeys::Desktop::current()
{
    Desktop desktop;
    const QString platform = QGuiApplication::platformName();
    desktop.x11 = platform == u"xcb"_s;
    // XWayland: an X11 client of a Wayland desktop, whose grabs see only keys going to X11 windows.
    const bool xwayland = desktop.x11
        && (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
            || qEnvironmentVariable("XDG_SESSION_TYPE") == u"wayland"_s);
    desktop.waylandSession = platform == u"wayland"_s || xwayland;
    if (desktop.waylandSession)
        desktop.bus = QDBusConnection::sessionBus();
    return desktop;
}

GlobalHotkeys::GlobalHotkeys(QWidget *window, QObject *parent)
    : GlobalHotkeys(window, Desktop::current(), parent)
{
}

GlobalHotkeys::GlobalHotkeys(QWidget *window, const Desktop &desktop, QObject *parent)
    : QObject(parent)
    , d(new Private)
{
    d->window = window;
    d->desktop = desktop;
    if (!desktop.x11 || !qGuiApp)
        return;
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return;

    d->connection = x11->connection();
    d->keySymbols = xcb_key_symbols_alloc(d->connection);
    for (auto it = xcb_setup_roots_iterator(xcb_get_setup(d->connection)); it.rem; xcb_screen_next(&it))
        d->roots.append(it.data->root);
    d->readModifierMapping();
    qGuiApp->installNativeEventFilter(this);
}

GlobalHotkeys::~GlobalHotkeys()
{
    if (d->connectionAlive()) {
        for (const Private::Grab &grab : std::as_const(d->grabs))
            d->ungrab(grab);
        // A round trip: when this returns, the server has let the combinations go.
        std::free(xcb_get_input_focus_reply(d->connection, xcb_get_input_focus(d->connection), nullptr));
    }
    if (d->keySymbols)
        xcb_key_symbols_free(d->keySymbols);
    for (const Private::FocusShortcut &shortcut : std::as_const(d->shortcuts))
        delete shortcut.shortcut.data();
    delete d;
}

bool GlobalHotkeys::isSystemWide() const
{
    return d->connection != nullptr;
}

QString GlobalHotkeys::notice() const
{
    return d->notice;
}

QStringList GlobalHotkeys::refused() const
{
    QStringList texts;
    for (QKeyCombination keys : std::as_const(d->refusedKeys))
        texts << text(keys);
    return texts;
}

QString GlobalHotkeys::text(QKeyCombination keys)
{
    return QKeySequence(keys).toString(QKeySequence::NativeText);
}

bool GlobalHotkeys::registerHotkey(const Hotkey &hotkey)
{
    return registerHotkeys({ hotkey }).isEmpty();
}

QList<QKeyCombination> GlobalHotkeys::registerHotkeys(const QList<Hotkey> &hotkeys)
{
    QList<QKeyCombination> combinations;
    for (const Hotkey &hotkey : hotkeys)
        combinations.append(hotkey.keys);
    QList<bool> held;
    if (isSystemWide()) {
        held = d->addGrabs(combinations);
    } else {
        for (QKeyCombination keys : std::as_const(combinations))
            held.append(d->addShortcut(this, keys));
    }

    QList<QKeyCombination> refused;
    for (qsizetype i = 0; i < hotkeys.size(); ++i) {
        if (held[i])
            d->taken.append(hotkeys[i]);
        else
            refused.append(hotkeys[i].keys);
    }
    d->refusedKeys += refused;
    if (d->desktop.waylandSession && !d->portalAsked) {
        d->portalAsked = true;
        // Once every owner has taken its combinations: a session binds only once.
        QMetaObject::invokeMethod(this, &GlobalHotkeys::askPortal, Qt::QueuedConnection);
    }
    return refused;
}

// The keys and modifiers of a combination; nullopt when no key of this keyboard produces it.
std::optional<GlobalHotkeys::Private::Grab> GlobalHotkeys::Private::grabFor(QKeyCombination keys) const
{
    if (!isSupported(keys))
        return std::nullopt;
    Grab grab;
    grab.keys = keys;
    grab.keycodes = keycodesFor(keysymFor(keys.key()));
    grab.modifiers = x11Modifiers(keys.keyboardModifiers());
    if (grab.keycodes.isEmpty())
        return std::nullopt;
    return grab;
}

// Every combination's grabs go out first and their answers come back in one
// round trip. Each combination takes every variant or none: a refusal releases
// what it was granted (only our own grabs; another client's stay). As with the
// system's own hotkeys, a combination is held once.
QList<bool> GlobalHotkeys::Private::addGrabs(const QList<QKeyCombination> &combinations)
{
    struct Asked
    {
        Grab grab;
        QList<xcb_void_cookie_t> cookies;
    };
    std::vector<std::optional<Asked>> asked;
    for (QKeyCombination keys : combinations) {
        std::optional<Grab> grab = grabFor(keys);
        const auto same = [&grab](const Grab &other) { return other.isSameCombination(*grab); };
        const bool askedAlready = grab && std::any_of(asked.cbegin(), asked.cend(), [&same](const auto &earlier) {
            return earlier && same(earlier->grab);
        });
        if (!grab || askedAlready || std::any_of(grabs.cbegin(), grabs.cend(), same) || isTaken(keys)) {
            asked.emplace_back();
            continue;
        }
        const QList<xcb_void_cookie_t> cookies = sendGrabs(*grab);
        asked.push_back(Asked { std::move(*grab), cookies });
    }

    QList<bool> held;
    for (std::optional<Asked> &one : asked) {
        if (!one) {
            held.append(false);
        } else if (!granted(one->cookies)) {
            ungrab(one->grab);
            held.append(false);
        } else {
            grabs.append(one->grab);
            held.append(true);
        }
    }
    return held;
}

bool GlobalHotkeys::Private::addShortcut(GlobalHotkeys *q, QKeyCombination keys)
{
    const bool takenAlready = isTaken(keys)
        || std::any_of(shortcuts.cbegin(), shortcuts.cend(), [keys](const FocusShortcut &s) { return s.keys == keys; });
    if (!isSupported(keys) || !window || takenAlready)
        return false;
    auto *shortcut = new QShortcut(QKeySequence(keys), window);
    shortcut->setContext(Qt::ApplicationShortcut);
    shortcut->setAutoRepeat(false);
    QObject::connect(shortcut, &QShortcut::activated, q, [q, keys] { Q_EMIT q->pressed(keys); });
    shortcuts.append({ keys, shortcut });
    return true;
}

void GlobalHotkeys::askPortal()
{
    if (d->taken.isEmpty())
        return;
    d->portal = new PortalShortcuts(d->desktop.bus, this);
    connect(d->portal, &PortalShortcuts::bound, this, &GlobalHotkeys::takeOverBound);
    connect(d->portal, &PortalShortcuts::refused, this, [this] { setNotice(onlyWhileFocused); });
    connect(d->portal, &PortalShortcuts::activated, this, [this](const QString &id) {
        for (QKeyCombination keys : std::as_const(d->viaPortal)) {
            if (portalId(keys) == id)
                Q_EMIT pressed(keys);
        }
    });
    QList<PortalShortcuts::Shortcut> shortcuts;
    for (const Hotkey &hotkey : std::as_const(d->taken))
        shortcuts.append({ portalId(hotkey.keys), hotkey.description, PortalShortcuts::trigger(hotkey.keys) });
    d->portal->bind(shortcuts);
}

// The desktop delivers what it bound whatever window has the focus: those
// combinations are no longer taken here as well, so no press counts twice.
void GlobalHotkeys::takeOverBound(const QStringList &ids)
{
    for (const Hotkey &hotkey : std::as_const(d->taken)) {
        if (ids.contains(portalId(hotkey.keys)) && !d->viaPortal.contains(hotkey.keys)) {
            d->release(hotkey.keys);
            d->viaPortal.append(hotkey.keys);
        }
    }
    setNotice(d->viaPortal.size() == d->taken.size() ? QString() : onlyWhileFocused);
}

void GlobalHotkeys::setNotice(const QString &notice)
{
    if (d->notice == notice)
        return;
    d->notice = notice;
    Q_EMIT noticeChanged(notice);
}

bool GlobalHotkeys::Private::handleKeyPress(GlobalHotkeys *q, const xcb_key_press_event_t *key)
{
    const Grab *grab = find(key->detail, key->state);
    if (!grab)
        return false;
    const bool repeat = isRepeat(key->detail, key->time);
    heldKeys.insert(key->detail);
    if (repeat)
        return true;
    // Delivered from the event loop, not from inside the native event handling: the
    // command may open a modal window with an event loop of its own.
    const QKeyCombination keys = grab->keys;
    QMetaObject::invokeMethod(
        q, [q, keys] { Q_EMIT q->pressed(keys); }, Qt::QueuedConnection);
    return true;
}

bool GlobalHotkeys::Private::handleKeyRelease(const xcb_key_release_event_t *key)
{
    for (const Grab &grab : std::as_const(grabs)) {
        if (grab.keycodes.contains(key->detail)) {
            heldKeys.remove(key->detail);
            lastRelease.insert(key->detail, key->time);
            return true;
        }
    }
    return false;
}

bool GlobalHotkeys::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (!isSystemWide() || eventType != "xcb_generic_event_t")
        return false;
    auto *event = static_cast<xcb_generic_event_t *>(message);
    const uint8_t type = event->response_type & ~0x80;
    // The grabs report on the root window; keys of our own windows are Qt's.
    // Ours go no further.
    if (type == XCB_KEY_PRESS) {
        auto *key = reinterpret_cast<xcb_key_press_event_t *>(event);
        return d->isRoot(key->event) && d->handleKeyPress(this, key);
    }
    if (type == XCB_KEY_RELEASE) {
        auto *key = reinterpret_cast<xcb_key_release_event_t *>(event);
        return d->isRoot(key->event) && d->handleKeyRelease(key);
    }
    return false;
}
