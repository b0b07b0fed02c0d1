#include "XInputKeySource.h"

#include "DeviceIdentity.h"
#include "KeyNames.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QTimer>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>
#include <xcb/xinput.h>
// The XKB header names a member "explicit".
#define explicit xkb_explicit
#include <xcb/xkb.h>
#undef explicit

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

struct FreeDeleter
{
    void operator()(void *p) const { std::free(p); }
};
template<typename T> using XcbReply = std::unique_ptr<T, FreeDeleter>;

// An atom the server already knows, else none: no device has that property then.
xcb_atom_t internAtom(xcb_connection_t *connection, const char *name)
{
    XcbReply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 1, uint16_t(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// Ctrl, Alt, Meta and Super, left and right (X11/keysymdef.h).
constexpr xcb_keysym_t blockingModifiers[] = { 0xffe3, 0xffe4, 0xffe7, 0xffe8, 0xffe9, 0xffea, 0xffeb, 0xffec };

// An answer that took longer was read late (the program busy starting): the
// server's time is then asked again a little later, a few times at most.
constexpr qint64 closeAnswerMs = 20;
constexpr int askAgainMs = 200;
constexpr int maxTimeQuestions = 5;

} // namespace

XInputKeySource *XInputKeySource::instance()
{
    static XInputKeySource *source = nullptr;
    if (!source) {
        source = new XInputKeySource;
        source->setParent(QCoreApplication::instance());
        QObject::connect(source, &QObject::destroyed, [] { source = nullptr; });
    }
    return source;
}

XInputKeySource::XInputKeySource()
{
    qRegisterMetaType<HeardPress>();
    judgeKeyboards();
    if (!qGuiApp || QGuiApplication::platformName() != u"xcb"_s)
        return;
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return;
    m_connection = x11->connection();
    m_keySymbols = xcb_key_symbols_alloc(m_connection);
    for (auto it = xcb_setup_roots_iterator(xcb_get_setup(m_connection)); it.rem; xcb_screen_next(&it))
        m_roots.append(it.data->root);
    readModifierKeys();
    m_modifierState = selectModifierState();
    m_rawKeys = selectRawKeys() && selectHierarchy();
    if (m_rawKeys)
        readDevices();
    judgeKeyboards();
    qGuiApp->installNativeEventFilter(this);
    createTimeWindow();
    askServerTime();
}

XInputKeySource::~XInputKeySource()
{
    if (m_keySymbols)
        xcb_key_symbols_free(m_keySymbols);
}

QString XInputKeySource::problem() const
{
    return BuzzerDesktop::problem(m_keyboards, qEnvironmentVariable("XDG_CURRENT_DESKTOP"));
}

void XInputKeySource::judgeKeyboards()
{
    QStringList names;
    for (const KeyboardDevice &device : m_devices.devices())
        names.append(device.name);
    m_keyboards = BuzzerDesktop::keyboards(
        { qGuiApp ? QGuiApplication::platformName() : QString(), m_connection && m_rawKeys, names });
}

bool XInputKeySource::selectRawKeys()
{
    const xcb_query_extension_reply_t *extension = xcb_get_extension_data(m_connection, &xcb_input_id);
    if (!extension || !extension->present)
        return false;
    XcbReply<xcb_input_xi_query_version_reply_t> version(
        xcb_input_xi_query_version_reply(m_connection, xcb_input_xi_query_version(m_connection, 2, 2), nullptr));
    if (!version || version->major_version < 2)
        return false;
    m_xinputOpcode = extension->major_opcode;
    struct
    {
        xcb_input_event_mask_t head;
        uint32_t bits;
    } mask {};
    // On the master devices: each raw event names the physical device as its source.
    // Raw button presses only keep the server's clock in view.
    mask.head.deviceid = XCB_INPUT_DEVICE_ALL_MASTER;
    mask.head.mask_len = 1;
    mask.bits = XCB_INPUT_XI_EVENT_MASK_RAW_KEY_PRESS | XCB_INPUT_XI_EVENT_MASK_RAW_KEY_RELEASE
        | XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS;
    bool ok = true;
    for (quint32 root : std::as_const(m_roots)) {
        if (xcb_generic_error_t *error
            = xcb_request_check(m_connection, xcb_input_xi_select_events_checked(m_connection, root, 1, &mask.head))) {
            ok = false;
            std::free(error);
        }
    }
    return ok;
}

// Keyboards plugged in or unplugged: hierarchy events for all devices, added
// to whatever this connection already selected on the root for them.
bool XInputKeySource::selectHierarchy()
{
    for (quint32 root : std::as_const(m_roots)) {
        XcbReply<xcb_input_xi_get_selected_events_reply_t> selected(xcb_input_xi_get_selected_events_reply(
            m_connection, xcb_input_xi_get_selected_events(m_connection, root), nullptr));
        if (!selected)
            return false;
        QList<uint32_t> bits { XCB_INPUT_XI_EVENT_MASK_HIERARCHY };
        for (auto it = xcb_input_xi_get_selected_events_masks_iterator(selected.get()); it.rem;
             xcb_input_event_mask_next(&it)) {
            if (it.data->deviceid != XCB_INPUT_DEVICE_ALL)
                continue;
            const uint32_t *mask = xcb_input_event_mask_mask(it.data);
            bits.resize(std::max<qsizetype>(bits.size(), it.data->mask_len));
            for (int i = 0; i < it.data->mask_len; ++i)
                bits[i] |= mask[i];
        }
        QByteArray request(int(sizeof(xcb_input_event_mask_t) + bits.size() * sizeof(uint32_t)), '\0');
        auto *head = reinterpret_cast<xcb_input_event_mask_t *>(request.data());
        head->deviceid = XCB_INPUT_DEVICE_ALL;
        head->mask_len = uint16_t(bits.size());
        std::memcpy(request.data() + sizeof(xcb_input_event_mask_t), bits.constData(), bits.size() * sizeof(uint32_t));
        xcb_generic_error_t *error
            = xcb_request_check(m_connection, xcb_input_xi_select_events_checked(m_connection, root, 1, head));
        std::free(error);
        if (error)
            return false;
    }
    return true;
}

// The keyboards plugged in now; whether they changed.
bool XInputKeySource::readDevices()
{
    const QList<KeyboardDevice> before = m_devices.devices();
    m_devices.setDevices(listKeyboards());
    judgeKeyboards();
    return m_devices.devices() != before;
}

QList<KeyboardDevice> XInputKeySource::listKeyboards()
{
    XcbReply<xcb_input_xi_query_device_reply_t> reply(xcb_input_xi_query_device_reply(
        m_connection, xcb_input_xi_query_device(m_connection, XCB_INPUT_DEVICE_ALL), nullptr));
    if (!reply)
        return {};
    QList<KeyboardDevice> keyboards;
    for (auto it = xcb_input_xi_query_device_infos_iterator(reply.get()); it.rem; xcb_input_xi_device_info_next(&it)) {
        const xcb_input_xi_device_info_t *info = it.data;
        if (info->type != XCB_INPUT_DEVICE_TYPE_SLAVE_KEYBOARD && info->type != XCB_INPUT_DEVICE_TYPE_FLOATING_SLAVE)
            continue;
        keyboards.append({ info->deviceid,
            QString::fromUtf8(xcb_input_xi_device_info_name(info), xcb_input_xi_device_info_name_length(info)), {} });
    }
    const xcb_atom_t node = internAtom(m_connection, "Device Node");
    const xcb_atom_t product = internAtom(m_connection, "Device Product ID");
    for (KeyboardDevice &keyboard : keyboards)
        keyboard.identity = identityOf(keyboard.id, node, product);
    return keyboards;
}

// The device node's link in /dev/input/by-path, else the USB product, as the
// input driver gives them (evdev and libinput do; XTEST devices have none).
QString XInputKeySource::identityOf(int device, quint32 nodeAtom, quint32 productAtom)
{
    const auto property = [&](quint32 atom) {
        return XcbReply<xcb_input_xi_get_property_reply_t>(atom == XCB_ATOM_NONE
                ? nullptr
                : xcb_input_xi_get_property_reply(m_connection,
                    xcb_input_xi_get_property(
                        m_connection, xcb_input_device_id_t(device), 0, atom, XCB_ATOM_ANY, 0, 256),
                    nullptr));
    };
    QString deviceNode;
    if (auto reply = property(nodeAtom); reply && reply->format == 8 && reply->num_items > 0) {
        xcb_input_xi_get_property_items_t items {};
        xcb_input_xi_get_property_items_unpack(
            xcb_input_xi_get_property_items(reply.get()), reply->num_items, reply->format, &items);
        deviceNode = QString::fromLocal8Bit(reinterpret_cast<const char *>(items.data8),
            qstrnlen(reinterpret_cast<const char *>(items.data8), reply->num_items));
    }
    std::optional<DeviceIdentity::UsbProduct> usb;
    if (auto reply = property(productAtom); reply && reply->format == 32 && reply->num_items >= 2) {
        xcb_input_xi_get_property_items_t items {};
        xcb_input_xi_get_property_items_unpack(
            xcb_input_xi_get_property_items(reply.get()), reply->num_items, reply->format, &items);
        usb = DeviceIdentity::UsbProduct { items.data32[0], items.data32[1] };
    }
    return DeviceIdentity::identity(deviceNode, usb);
}

// The keys of Ctrl, Alt and Super, and the modifier bits the keyboard map puts them on.
void XInputKeySource::readModifierKeys()
{
    for (xcb_keysym_t keysym : blockingModifiers) {
        std::unique_ptr<xcb_keycode_t, FreeDeleter> codes(xcb_key_symbols_get_keycode(m_keySymbols, keysym));
        for (const xcb_keycode_t *k = codes.get(); k && *k != XCB_NO_SYMBOL; ++k)
            m_modifierKeys.insert(*k);
    }
    m_blockingMask = XCB_MOD_MASK_CONTROL;
    XcbReply<xcb_get_modifier_mapping_reply_t> reply(
        xcb_get_modifier_mapping_reply(m_connection, xcb_get_modifier_mapping(m_connection), nullptr));
    if (!reply)
        return;
    const xcb_keycode_t *map = xcb_get_modifier_mapping_keycodes(reply.get());
    for (int modifier = 0; modifier < 8; ++modifier) {
        for (int i = 0; i < reply->keycodes_per_modifier; ++i) {
            if (m_modifierKeys.contains(map[modifier * reply->keycodes_per_modifier + i]))
                m_blockingMask |= uint16_t(1u << modifier);
        }
    }
}

// The keyboard's modifier state as XKB reports it, in order with the raw key
// events: a press knows whether Ctrl, Alt or Super was down when it came,
// also when the modifier's release went to a hotkey's grab.
bool XInputKeySource::selectModifierState()
{
    const xcb_query_extension_reply_t *xkb = xcb_get_extension_data(m_connection, &xcb_xkb_id);
    if (!xkb || !xkb->present)
        return false;
    XcbReply<xcb_xkb_use_extension_reply_t> use(
        xcb_xkb_use_extension_reply(m_connection, xcb_xkb_use_extension(m_connection, 1, 0), nullptr));
    if (!use || !use->supported)
        return false;
    m_xkbEventBase = xkb->first_event;
    // Adds the modifier state to whatever XKB events this connection already takes.
    xcb_xkb_select_events_details_t details {};
    details.affectState = XCB_XKB_STATE_PART_MODIFIER_STATE;
    details.stateDetails = XCB_XKB_STATE_PART_MODIFIER_STATE;
    xcb_generic_error_t *error = xcb_request_check(m_connection,
        xcb_xkb_select_events_aux_checked(
            m_connection, XCB_XKB_ID_USE_CORE_KBD, XCB_XKB_EVENT_TYPE_STATE_NOTIFY, 0, 0, 0, 0, &details));
    std::free(error);
    return error == nullptr;
}

QString XInputKeySource::keyName(quint32 keycode) const
{
    const quint32 keysym = m_keySymbols ? xcb_key_symbols_get_keysym(m_keySymbols, xcb_keycode_t(keycode), 0) : 0;
    return KeyNames::keyName(keysym, keycode);
}

qint64 XInputKeySource::serverNow() const
{
    // A time is needed before the first key: phones press without one. Only
    // without an X server (a Wayland session without X: phones alone) is the
    // steady clock all there is; with one, only for the moment at start
    // until the server has answered.
    return m_clockSet ? m_clock.now() : m_clock.now() & 0xffffffff;
}

// The X server's time comes with events only; the X protocol does not say
// what it counts, and a remote server counts its own. Changing a property of
// a window of ours (an empty append) brings a PropertyNotify event with the
// server's time, read in the event filter like the keys' events.
void XInputKeySource::createTimeWindow()
{
    if (m_roots.isEmpty())
        return;
    static constexpr char name[] = "_QUIZHOST_SERVER_TIME";
    XcbReply<xcb_intern_atom_reply_t> atom(xcb_intern_atom_reply(
        m_connection, xcb_intern_atom(m_connection, 0, uint16_t(sizeof(name) - 1), name), nullptr));
    if (!atom)
        return;
    m_timeAtom = atom->atom;
    m_timeWindow = xcb_generate_id(m_connection);
    const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_timeWindow, m_roots.first(), -1, -1, 1, 1, 0,
        XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
}

void XInputKeySource::askServerTime()
{
    if (!m_timeWindow)
        return;
    ++m_timeQuestions;
    m_timeAsked.start();
    xcb_change_property(m_connection, XCB_PROP_MODE_APPEND, m_timeWindow, m_timeAtom, XCB_ATOM_STRING, 8, 0, nullptr);
    xcb_flush(m_connection);
}

void XInputKeySource::serverTimeAnswered(quint32 serverTime)
{
    // Read late, the time puts the clock behind; the clock keeps the closest.
    unwrap(serverTime);
    if (m_timeAsked.elapsed() > closeAnswerMs && m_timeQuestions < maxTimeQuestions) {
        QTimer::singleShot(askAgainMs, this, &XInputKeySource::askServerTime);
        return;
    }
    xcb_destroy_window(m_connection, m_timeWindow);
    xcb_flush(m_connection);
    m_timeWindow = 0;
}

// The server counts 32-bit milliseconds; they wrap after 49.7 days.
qint64 XInputKeySource::unwrap(quint32 serverTime)
{
    if (m_clockSet && serverTime < m_lastTime && m_lastTime - serverTime > 0x80000000u)
        m_epoch += qint64(1) << 32;
    m_lastTime = serverTime;
    const qint64 time = m_epoch + serverTime;
    m_clock.observe(time);
    m_clockSet = true;
    return time;
}

void XInputKeySource::heard(int device, quint32 keycode, quint32 serverTime, std::optional<bool> modifierHeld)
{
    HeardPress heard;
    heard.press.device = device;
    heard.press.keycode = keycode;
    heard.press.time = unwrap(serverTime);
    // Any keyboard, and a key typed into any other X11 window: no team's press.
    if (!hearsBuzzers())
        return;
    if (!modifierHeld)
        modifierHeld = m_modifierState ? (m_currentModifiers & m_blockingMask) != 0 : !m_heldModifiers.isEmpty();
    heard.press.modifierHeld = *modifierHeld;
    heard.device = m_devices.label(device);
    heard.identity = m_devices.identity(device);
    heard.keysym = xcb_key_symbols_get_keysym(m_keySymbols, xcb_keycode_t(keycode), 0);
    if (m_modifierKeys.contains(keycode))
        m_heldModifiers.insert(keycode);
    Q_EMIT keyPressed(heard);
}

void XInputKeySource::released(quint32 keycode)
{
    m_heldModifiers.remove(keycode);
}

bool XInputKeySource::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (!m_connection || eventType != "xcb_generic_event_t")
        return false;
    auto *event = static_cast<xcb_generic_event_t *>(message);
    const uint8_t type = event->response_type & ~0x80;
    if (m_timeWindow && type == XCB_PROPERTY_NOTIFY) {
        auto *property = reinterpret_cast<xcb_property_notify_event_t *>(event);
        if (property->window != m_timeWindow)
            return false;
        serverTimeAnswered(property->time);
        return true;
    }
    if (m_modifierState && type == m_xkbEventBase) {
        auto *xkb = reinterpret_cast<xcb_xkb_state_notify_event_t *>(event);
        if (xkb->xkbType == XCB_XKB_STATE_NOTIFY)
            m_currentModifiers = xkb->mods;
        return false;
    }
    if (m_rawKeys && type == XCB_GE_GENERIC) {
        auto *generic = reinterpret_cast<xcb_ge_generic_event_t *>(event);
        if (generic->extension != m_xinputOpcode)
            return false;
        auto *raw = reinterpret_cast<xcb_input_raw_key_press_event_t *>(event);
        switch (generic->event_type) {
        case XCB_INPUT_RAW_KEY_PRESS:
            // A keyboard plugged in since, its hierarchy event still to come.
            if (!m_devices.isPresent(raw->sourceid) && readDevices())
                Q_EMIT devicesChanged();
            if (m_learning) {
                if (m_taken.size() > 64)
                    m_taken.clear();
                m_taken.insert({ raw->detail, raw->time });
            }
            heard(raw->sourceid, raw->detail, raw->time, std::nullopt);
            break;
        case XCB_INPUT_RAW_KEY_RELEASE:
            unwrap(raw->time);
            released(raw->detail);
            break;
        case XCB_INPUT_RAW_BUTTON_PRESS:
            unwrap(raw->time);
            break;
        case XCB_INPUT_HIERARCHY:
            if (readDevices())
                Q_EMIT devicesChanged();
            break;
        default:
            break;
        }
        return false; // Qt sees its own XInput events as before
    }
    if (m_rawKeys && type == XCB_KEY_PRESS) {
        auto *key = reinterpret_cast<xcb_key_press_event_t *>(event);
        return m_taken.remove({ key->detail, key->time });
    }
    if (!m_rawKeys && type == XCB_KEY_PRESS) {
        auto *key = reinterpret_cast<xcb_key_press_event_t *>(event);
        // Presses on the root are the hotkeys' grabs, not typed into a window.
        if (!m_roots.contains(key->event))
            heard(BuzzerBinding::anyDevice, key->detail, key->time, (key->state & m_blockingMask) != 0);
    } else if (!m_rawKeys && type == XCB_BUTTON_PRESS) {
        unwrap(reinterpret_cast<xcb_button_press_event_t *>(event)->time);
    }
    return false;
}
