#include "GlobalHotkeys.h"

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

namespace {

// Windows hotkey modifier flags, as the callers pass them.
constexpr int flagAlt = 0x1;
constexpr int flagCtrl = 0x2;
constexpr int flagShift = 0x4;
constexpr int flagWin = 0x8;
// Windows' "no repeat" flag: repeats are always ignored here, so it is accepted and changes nothing.
constexpr int flagNoRepeat = 0x4000;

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

bool isDigitKey(int virtualKey)
{
    return virtualKey >= '0' && virtualKey <= '9';
}

bool isLetterKey(int virtualKey)
{
    return virtualKey >= 'A' && virtualKey <= 'Z';
}

bool isFunctionKey(int virtualKey)
{
    return virtualKey >= 0x70 && virtualKey <= 0x87; // F1 .. F24
}

// Main-row digits, letters (their lower-case keysym, as on the key) and F1..F24; 0 for anything else.
xcb_keysym_t keysymForVirtualKey(int virtualKey)
{
    if (isDigitKey(virtualKey))
        return xcb_keysym_t(virtualKey);
    if (isLetterKey(virtualKey))
        return xcb_keysym_t(virtualKey - 'A' + 'a');
    if (isFunctionKey(virtualKey))
        return keysymF1 + xcb_keysym_t(virtualKey - 0x70);
    return 0;
}

int qtKeyForVirtualKey(int virtualKey)
{
    // Qt's codes for digits and letters are their ASCII codes, as are the virtual keys.
    if (isDigitKey(virtualKey) || isLetterKey(virtualKey))
        return virtualKey;
    if (isFunctionKey(virtualKey))
        return Qt::Key_F1 + (virtualKey - 0x70);
    return 0;
}

bool modifierFlagsSupported(int modifierFlags)
{
    return (modifierFlags & ~(flagAlt | flagCtrl | flagShift | flagWin | flagNoRepeat)) == 0;
}

Qt::KeyboardModifiers qtModifiers(int modifierFlags)
{
    Qt::KeyboardModifiers modifiers;
    if (modifierFlags & flagAlt)
        modifiers |= Qt::AltModifier;
    if (modifierFlags & flagCtrl)
        modifiers |= Qt::ControlModifier;
    if (modifierFlags & flagShift)
        modifiers |= Qt::ShiftModifier;
    if (modifierFlags & flagWin)
        modifiers |= Qt::MetaModifier;
    return modifiers;
}

struct FreeDeleter
{
    void operator()(void *p) const { std::free(p); }
};
template<typename T> using XcbReply = std::unique_ptr<T, FreeDeleter>;

} // namespace

struct GlobalHotkeys::Private
{
    // One registered combination: its key (a keysym can sit on several keys)
    // and its modifiers without the lock variants.
    struct Registration
    {
        int id = 0;
        QList<xcb_keycode_t> keycodes;
        uint16_t modifiers = 0;

        bool isSameCombination(const Registration &other) const
        {
            return modifiers == other.modifiers && keycodes == other.keycodes;
        }
    };

    QPointer<QWidget> window;
    int nextId = 1;

    // X11: passive grabs on every root window.
    xcb_connection_t *connection = nullptr;
    xcb_key_symbols_t *keySymbols = nullptr;
    QList<xcb_window_t> roots;
    uint16_t numLockMask = 0;
    uint16_t altMask = XCB_MOD_MASK_1;
    uint16_t superMask = XCB_MOD_MASK_4;
    QList<Registration> registrations;
    QSet<xcb_keycode_t> heldKeys;
    QHash<xcb_keycode_t, xcb_timestamp_t> lastRelease;

    // Elsewhere: shortcuts that work while the program has the focus.
    QList<QPointer<QShortcut>> shortcuts;

    bool connectionAlive() const;
    void readModifierMapping();
    QList<xcb_keycode_t> keycodesFor(xcb_keysym_t keysym) const;
    uint16_t x11Modifiers(int modifierFlags) const;
    QList<uint16_t> lockVariants(uint16_t modifiers) const;
    QList<xcb_void_cookie_t> sendGrabs(const Registration &registration);
    bool granted(const QList<xcb_void_cookie_t> &grabs);
    void ungrab(const Registration &registration);
    const Registration *find(xcb_keycode_t keycode, uint16_t state) const;
    bool isRoot(xcb_window_t id) const { return roots.contains(id); }
    bool isRepeat(xcb_keycode_t keycode, xcb_timestamp_t time) const;
    std::optional<Registration> combination(int modifierFlags, int virtualKey) const;
    bool isTaken(const Registration &registration) const;
    QList<int> addGrabs(const QList<GlobalHotkeys::Combination> &combinations);
    int addShortcut(GlobalHotkeys *q, int modifierFlags, int virtualKey);
    // Both return whether the key was one of ours.
    bool handleKeyPress(GlobalHotkeys *q, const xcb_key_press_event_t *key);
    bool handleKeyRelease(const xcb_key_release_event_t *key);
};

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

uint16_t GlobalHotkeys::Private::x11Modifiers(int modifierFlags) const
{
    uint16_t modifiers = 0;
    if (modifierFlags & flagAlt)
        modifiers |= altMask;
    if (modifierFlags & flagCtrl)
        modifiers |= XCB_MOD_MASK_CONTROL;
    if (modifierFlags & flagShift)
        modifiers |= XCB_MOD_MASK_SHIFT;
    if (modifierFlags & flagWin)
        modifiers |= superMask;
    return modifiers;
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
QList<xcb_void_cookie_t> GlobalHotkeys::Private::sendGrabs(const Registration &registration)
{
    QList<xcb_void_cookie_t> cookies;
    for (xcb_window_t root : roots) {
        for (xcb_keycode_t keycode : registration.keycodes) {
            for (uint16_t modifiers : lockVariants(registration.modifiers)) {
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
bool GlobalHotkeys::Private::granted(const QList<xcb_void_cookie_t> &grabs)
{
    bool refused = false;
    for (xcb_void_cookie_t cookie : grabs) {
        if (xcb_generic_error_t *error = xcb_request_check(connection, cookie)) {
            refused = true;
            std::free(error);
        }
    }
    return !refused;
}

void GlobalHotkeys::Private::ungrab(const Registration &registration)
{
    for (xcb_window_t root : roots) {
        for (xcb_keycode_t keycode : registration.keycodes) {
            for (uint16_t modifiers : lockVariants(registration.modifiers))
                xcb_ungrab_key(connection, keycode, root, modifiers);
        }
    }
    xcb_flush(connection);
}

const GlobalHotkeys::Private::Registration *GlobalHotkeys::Private::find(xcb_keycode_t keycode, uint16_t state) const
{
    // The lock bits are ignored; any other extra modifier (Ctrl+Shift+C for Ctrl+C) is no match.
    const uint16_t modifiers = state & keyboardModifierBits & ~(XCB_MOD_MASK_LOCK | numLockMask);
    for (const Registration &registration : registrations) {
        if (registration.modifiers == modifiers && registration.keycodes.contains(keycode))
            return &registration;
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

GlobalHotkeys::GlobalHotkeys(QWidget *window, QObject *parent)
    : QObject(parent)
    , d(new Private)
{
    d->window = window;
    if (!qGuiApp || QGuiApplication::platformName() != u"xcb"_s)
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
        for (const Private::Registration &registration : std::as_const(d->registrations))
            d->ungrab(registration);
        // A round trip: when this returns, the server has let the combinations go.
        std::free(xcb_get_input_focus_reply(d->connection, xcb_get_input_focus(d->connection), nullptr));
    }
    if (d->keySymbols)
        xcb_key_symbols_free(d->keySymbols);
    for (const QPointer<QShortcut> &shortcut : std::as_const(d->shortcuts))
        delete shortcut.data();
    delete d;
}

bool GlobalHotkeys::isSystemWide() const
{
    return d->connection != nullptr;
}

int GlobalHotkeys::registerHotkey(int modifierFlags, int virtualKey)
{
    return registerHotkeys({ { modifierFlags, virtualKey } }).constFirst();
}

QList<int> GlobalHotkeys::registerHotkeys(const QList<Combination> &combinations)
{
    if (isSystemWide())
        return d->addGrabs(combinations);
    QList<int> ids;
    for (const Combination &combination : combinations) {
        ids.append(modifierFlagsSupported(combination.modifierFlags)
                ? d->addShortcut(this, combination.modifierFlags, combination.virtualKey)
                : 0);
    }
    return ids;
}

// The keys and modifiers of a combination; nullopt when no key of this keyboard produces it.
std::optional<GlobalHotkeys::Private::Registration> GlobalHotkeys::Private::combination(
    int modifierFlags, int virtualKey) const
{
    const xcb_keysym_t keysym = keysymForVirtualKey(virtualKey);
    if (!modifierFlagsSupported(modifierFlags) || keysym == 0)
        return std::nullopt;
    Registration registration;
    registration.keycodes = keycodesFor(keysym);
    registration.modifiers = x11Modifiers(modifierFlags);
    if (registration.keycodes.isEmpty())
        return std::nullopt;
    return registration;
}

// As with the system's own hotkeys, a combination is held once.
bool GlobalHotkeys::Private::isTaken(const Registration &registration) const
{
    return std::any_of(registrations.cbegin(), registrations.cend(),
        [&registration](const Registration &taken) { return taken.isSameCombination(registration); });
}

// Every combination's grabs go out first and their answers come back in one
// round trip. Each combination takes every variant or none: a refusal releases
// what it was granted (only our own grabs; another client's stay).
QList<int> GlobalHotkeys::Private::addGrabs(const QList<GlobalHotkeys::Combination> &combinations)
{
    struct Asked
    {
        Registration registration;
        QList<xcb_void_cookie_t> grabs;
    };
    std::vector<std::optional<Asked>> asked;
    for (const GlobalHotkeys::Combination &wanted : combinations) {
        std::optional<Registration> registration = combination(wanted.modifierFlags, wanted.virtualKey);
        const bool askedAlready = registration
            && std::any_of(asked.cbegin(), asked.cend(), [&registration](const std::optional<Asked> &earlier) {
                   return earlier && earlier->registration.isSameCombination(*registration);
               });
        if (!registration || askedAlready || isTaken(*registration)) {
            asked.emplace_back();
            continue;
        }
        const QList<xcb_void_cookie_t> grabs = sendGrabs(*registration);
        asked.push_back(Asked { std::move(*registration), grabs });
    }

    QList<int> ids;
    for (std::optional<Asked> &one : asked) {
        if (!one) {
            ids.append(0);
        } else if (!granted(one->grabs)) {
            ungrab(one->registration);
            ids.append(0);
        } else {
            one->registration.id = nextId++;
            registrations.append(one->registration);
            ids.append(one->registration.id);
        }
    }
    return ids;
}

int GlobalHotkeys::Private::addShortcut(GlobalHotkeys *q, int modifierFlags, int virtualKey)
{
    const int key = qtKeyForVirtualKey(virtualKey);
    if (key == 0 || !window)
        return 0;
    auto *shortcut = new QShortcut(QKeySequence(QKeyCombination(qtModifiers(modifierFlags), Qt::Key(key))), window);
    shortcut->setContext(Qt::ApplicationShortcut);
    shortcut->setAutoRepeat(false);
    const int id = nextId++;
    QObject::connect(shortcut, &QShortcut::activated, q, [q, id] { Q_EMIT q->hotkeyPressed(id, 0); });
    shortcuts.append(shortcut);
    return id;
}

bool GlobalHotkeys::Private::handleKeyPress(GlobalHotkeys *q, const xcb_key_press_event_t *key)
{
    const Registration *registration = find(key->detail, key->state);
    if (!registration)
        return false;
    const bool repeat = isRepeat(key->detail, key->time);
    heldKeys.insert(key->detail);
    if (repeat)
        return true;
    // Delivered from the event loop, not from inside the native event handling: the
    // command may open a modal window with an event loop of its own.
    const int id = registration->id;
    QMetaObject::invokeMethod(
        q, [q, id] { Q_EMIT q->hotkeyPressed(id, 0); }, Qt::QueuedConnection);
    return true;
}

bool GlobalHotkeys::Private::handleKeyRelease(const xcb_key_release_event_t *key)
{
    for (const Registration &registration : std::as_const(registrations)) {
        if (registration.keycodes.contains(key->detail)) {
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
