/*
 * A second X connection for the benchmark. The constructor connects to DISPLAY's screen, checks
 * for XTEST and XInput, and makes a hidden clock window, recording the first failure in m_error.
 * measureClockOffset changes an empty property on that window and brackets each PropertyNotify
 * stamp between steady times. fakeKey injects XInput 1 device key events through XTEST, and pixel
 * reads one pixel back with GetImage. Each request is flushed or waited on at once, so the calls
 * reach the server in the order they are made.
 */
#include "BenchXConnection.h"

#include "BenchSupport.h"

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// xcb hands replies and events back as malloc'd memory, and this deleter releases them with free.
struct FreeDeleter
{
    void operator()(void *p) const { std::free(p); }
};
template<typename T> using XcbReply = std::unique_ptr<T, FreeDeleter>;

constexpr char clockAtomName[] = "QUIZHOST_BENCH_CLOCK";

} // namespace

BenchXConnection::BenchXConnection()
{
    int screenNumber = 0;
    // A null name means the DISPLAY variable, and screenNumber receives the screen it names.
    // xcb_connect returns a connection object even when it fails, which is why the destructor
    // disconnects in every case.
    m_connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(m_connection)) {
        m_error = u"cannot connect to the X server named by DISPLAY"_s;
        return;
    }
    auto screens = xcb_setup_roots_iterator(xcb_get_setup(m_connection));
    // Walks the roots list to that screen, stopping early if the list runs out.
    for (int i = 0; i < screenNumber && screens.rem; ++i)
        xcb_screen_next(&screens);
    m_root = screens.data->root;
    XcbReply<xcb_test_get_version_reply_t> xtest(
        xcb_test_get_version_reply(m_connection, xcb_test_get_version(m_connection, 2, 2), nullptr));
    if (!xtest) {
        m_error = u"the X server has no XTEST extension"_s;
        return;
    }
    XcbReply<xcb_query_extension_reply_t> xinput(
        xcb_query_extension_reply(m_connection, xcb_query_extension(m_connection, 15, "XInputExtension"), nullptr));
    if (!xinput || !xinput->present) {
        m_error = u"the X server has no XInput extension"_s;
        return;
    }
    // XInput 1 numbers its events from the extension's first: DeviceValuator, DeviceKeyPress, DeviceKeyRelease.
    m_deviceKeyPress = xinput->first_event + 1;
    if (!createClockWindow())
        m_error = u"cannot make the window that reads the server's clock"_s;
}

BenchXConnection::~BenchXConnection()
{
    xcb_disconnect(m_connection);
}

// An unmapped window whose property changes tell the server's time.
bool BenchXConnection::createClockWindow()
{
    // only_if_exists is 0, so the server creates the atom if it does not know it yet.
    XcbReply<xcb_intern_atom_reply_t> atom(xcb_intern_atom_reply(
        m_connection, xcb_intern_atom(m_connection, 0, sizeof(clockAtomName) - 1, clockAtomName), nullptr));
    if (!atom)
        return false;
    m_clockAtom = atom->atom;
    m_clockWindow = xcb_generate_id(m_connection);
    const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    // xcb_request_check waits for the server's answer, so a failed create shows up here rather
    // than as a later error. The window selects PropertyChange on itself, so its own property
    // changes come back to this connection as events.
    xcb_generic_error_t *error = xcb_request_check(m_connection,
        xcb_create_window_checked(m_connection, XCB_COPY_FROM_PARENT, m_clockWindow, m_root, 0, 0, 1, 1, 0,
            XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events));
    std::free(error);
    return error == nullptr;
}

BenchXConnection::ClockOffset BenchXConnection::measureClockOffset(int roundTrips)
{
    // Starts unbounded, because each round trip can only raise low and lower high. If no event
    // ever arrives, the interval stays infinite.
    ClockOffset offset { -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity() };
    for (int i = 0; i < roundTrips; ++i) {
        const double sent = steadyMs();
        // Appending nothing changes nothing but still stamps a PropertyNotify.
        xcb_change_property(
            m_connection, XCB_PROP_MODE_APPEND, m_clockWindow, m_clockAtom, XCB_ATOM_STRING, 8, 0, nullptr);
        xcb_flush(m_connection);
        for (;;) {
            // A null event means the connection broke, and the bounds gathered so far are
            // returned.
            std::unique_ptr<xcb_generic_event_t, FreeDeleter> event(xcb_wait_for_event(m_connection));
            if (!event)
                return offset;
            // The top bit marks events sent through SendEvent. Other event types are skipped while
            // waiting.
            if ((event->response_type & ~0x80) != XCB_PROPERTY_NOTIFY)
                continue;
            const double received = steadyMs();
            const double stamp = reinterpret_cast<xcb_property_notify_event_t *>(event.get())->time;
            // Example: sent 1000.0, received 1000.4 and stamp 5000 give low 3999.6 and high
            // 4001.0. The tightest round trips set the final bounds.
            offset.low = std::max(offset.low, stamp - received);
            offset.high = std::min(offset.high, stamp + 1 - sent);
            break;
        }
    }
    return offset;
}

std::optional<quint8> BenchXConnection::extensionOpcode(const QByteArray &name)
{
    XcbReply<xcb_query_extension_reply_t> reply(xcb_query_extension_reply(
        m_connection, xcb_query_extension(m_connection, uint16_t(name.size()), name.constData()), nullptr));
    if (!reply || !reply->present)
        return std::nullopt;
    return reply->major_opcode;
}

void BenchXConnection::fakeKey(quint8 device, quint8 keycode, bool press)
{
    // DeviceKeyRelease follows DeviceKeyPress in XInput 1 numbering. XCB_CURRENT_TIME lets the
    // server stamp the event, and the flush sends it now rather than with the next request.
    const quint8 type = press ? m_deviceKeyPress : quint8(m_deviceKeyPress + 1);
    xcb_test_fake_input(m_connection, type, keycode, XCB_CURRENT_TIME, m_root, 0, 0, device);
    xcb_flush(m_connection);
}

std::optional<QRgb> BenchXConnection::pixel(quint32 window, int x, int y)
{
    XcbReply<xcb_get_image_reply_t> image(xcb_get_image_reply(m_connection,
        xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, window, int16_t(x), int16_t(y), 1, 1, ~0u), nullptr));
    // Fewer than three bytes cannot hold a pixel's blue, green and red.
    if (!image || xcb_get_image_data_length(image.get()) < 3)
        return std::nullopt;
    // 24-bit depth, 32 bits per pixel, little-endian: blue, green, red.
    const uint8_t *data = xcb_get_image_data(image.get());
    return qRgb(data[2], data[1], data[0]);
}
