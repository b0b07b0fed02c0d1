// A bare X client for the end-to-end tests, standing in for "another application".
//
//   quizhost_e2e_xclient [--focus] [--grab KEYS]... [--exit] [--state]
//
// --focus     maps a small window named "quizhost-e2e-focus", gives it the input focus and
//             reports every key it receives: "press <keysym> <state>" / "release ...".
// --grab KEYS grabs a combination on the root window, e.g. "ctrl+c", "lock+ctrl+c",
//             "numlock+ctrl+c", "f1"; reports "grab KEYS ok" or "grab KEYS refused".
//             Keys that reach a grab are reported like focused keys.
// --exit      ends after the grabs, with status 0 when all of them were taken.
// --state     reports the keyboard's modifier and lock state "state <mask>" and ends.
// Otherwise it prints "ready" and runs until its standard input closes.
// Numbers are hexadecimal (0x63 for 'c').

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <poll.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// One --grab argument: its text as given, kept for the report line, plus the modifier mask and
// keysym parsed from it.
struct Combination
{
    std::string text;
    uint16_t modifiers = 0;
    xcb_keysym_t keysym = 0;
};

// Three forms. A single character becomes its lower-case code, e.g. "C" → 0x63, so a lone "f" is
// the letter. "f" or "F" followed by digits counts on from 0xffbe, so "f3" → 0xffbe + 2 = 0xffc0.
// "0x…" is read as hexadecimal. Anything else is refused.
bool parseKey(const std::string &name, xcb_keysym_t *keysym)
{
    if (name.size() == 1) {
        *keysym = xcb_keysym_t(std::tolower(static_cast<unsigned char>(name[0])));
        return true;
    }
    if ((name[0] == 'f' || name[0] == 'F') && std::isdigit(static_cast<unsigned char>(name[1]))) {
        *keysym = 0xffbe + xcb_keysym_t(std::atoi(name.c_str() + 1) - 1);
        return true;
    }
    if (name.rfind("0x", 0) == 0) {
        *keysym = xcb_keysym_t(std::strtoul(name.c_str(), nullptr, 16));
        return true;
    }
    return false;
}

// Splits at each '+': every part before the last must be a modifier name and adds its bit, and the
// last part is the key. Example: "lock+ctrl+c" gives Lock | Control with keysym 0x63, while
// "meta+c" fails on "meta".
bool parseCombination(const std::string &text, Combination *combination)
{
    combination->text = text;
    size_t start = 0;
    while (true) {
        const size_t plus = text.find('+', start);
        const std::string part = text.substr(start, plus == std::string::npos ? std::string::npos : plus - start);
        if (plus == std::string::npos)
            return parseKey(part, &combination->keysym);
        if (part == "ctrl")
            combination->modifiers |= XCB_MOD_MASK_CONTROL;
        else if (part == "shift")
            combination->modifiers |= XCB_MOD_MASK_SHIFT;
        else if (part == "alt")
            combination->modifiers |= XCB_MOD_MASK_1;
        else if (part == "numlock")
            combination->modifiers |= XCB_MOD_MASK_2; // where Xvfb's keymap puts Num Lock
        else if (part == "super")
            combination->modifiers |= XCB_MOD_MASK_4;
        else if (part == "lock")
            combination->modifiers |= XCB_MOD_MASK_LOCK;
        else
            return false;
        // Continues after the '+'; the loop only ends through the returns above.
        start = plus + 1;
    }
}

// Grabs every keycode the keysym sits on, each with the same modifiers on the root window; both
// grab modes are asynchronous, so neither device is frozen.
bool grab(xcb_connection_t *connection, xcb_key_symbols_t *symbols, xcb_window_t root, const Combination &combination)
{
    // Null when the keysym is on no key of the keymap, which counts as refused.
    xcb_keycode_t *keycodes = xcb_key_symbols_get_keycode(symbols, combination.keysym);
    if (!keycodes)
        return false;
    bool ok = true;
    // The keycode list ends with a zero entry (XCB_NO_SYMBOL).
    for (xcb_keycode_t *k = keycodes; *k != XCB_NO_SYMBOL; ++k) {
        const auto cookie = xcb_grab_key_checked(
            connection, 0, root, combination.modifiers, *k, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
        // The checked request waits for the server's answer. Any error, such as a combination
        // another client already grabbed, marks the whole combination refused, and the remaining
        // keycodes are still tried.
        if (xcb_generic_error_t *error = xcb_request_check(connection, cookie)) {
            ok = false;
            std::free(error);
        }
    }
    // The keycode list is the caller's to free.
    std::free(keycodes);
    return ok;
}

xcb_window_t createFocusWindow(xcb_connection_t *connection, xcb_screen_t *screen)
{
    const xcb_window_t window = xcb_generate_id(connection);
    // Background pixel and event mask, in the order of their XCB_CW_ bits: key, focus and
    // structure events, the last of which brings MapNotify.
    const uint32_t values[] = { screen->white_pixel,
        XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_KEY_RELEASE | XCB_EVENT_MASK_FOCUS_CHANGE
            | XCB_EVENT_MASK_STRUCTURE_NOTIFY };
    // A 160 × 100 window at (1100, 900) on the root.
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 1100, 900, 160, 100, 0,
        XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
    const char name[] = "quizhost-e2e-focus";
    xcb_change_property(
        connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, sizeof(name) - 1, name);
    xcb_map_window(connection, window);
    xcb_flush(connection);
    // The focus can only go to a viewable window.
    while (xcb_generic_event_t *event = xcb_wait_for_event(connection)) {
        // Events before MapNotify are dropped; a broken connection ends the loop with a null
        // event.
        const bool mapped = (event->response_type & ~0x80) == XCB_MAP_NOTIFY;
        std::free(event);
        if (mapped)
            break;
    }
    // POINTER_ROOT is where the focus reverts if the window becomes unviewable.
    xcb_set_input_focus(connection, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
    xcb_get_input_focus_reply_t *focus
        = xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr);
    const bool focused = focus && focus->focus == window;
    std::free(focus);
    return focused ? window : XCB_NONE;
}

void reportKey(xcb_key_symbols_t *symbols, xcb_generic_event_t *event)
{
    auto *key = reinterpret_cast<xcb_key_press_event_t *>(event);
    const bool press = (event->response_type & ~0x80) == XCB_KEY_PRESS;
    // The keysym comes from the keycode's first column whatever modifiers are held, and the state
    // is the event's raw mask.
    std::printf("%s 0x%x 0x%x\n", press ? "press" : "release",
        unsigned(xcb_key_symbols_get_keysym(symbols, key->detail, 0)), unsigned(key->state));
}

int runUntilStdinCloses(xcb_connection_t *connection, xcb_key_symbols_t *symbols)
{
    std::printf("ready\n");
    // Index 0 watches the X connection, index 1 standard input.
    pollfd fds[2] = { { xcb_get_file_descriptor(connection), POLLIN, 0 }, { STDIN_FILENO, POLLIN, 0 } };
    while (true) {
        // Events that xcb has already read into its queue do not make the socket readable again,
        // so the queue is drained before every poll.
        while (xcb_generic_event_t *event = xcb_poll_for_event(connection)) {
            const uint8_t type = event->response_type & ~0x80;
            if (type == XCB_KEY_PRESS || type == XCB_KEY_RELEASE)
                reportKey(symbols, event);
            else if (type == XCB_FOCUS_OUT)
                std::printf("focus-out\n");
            else if (type == XCB_FOCUS_IN)
                std::printf("focus-in\n");
            std::free(event);
        }
        if (xcb_connection_has_error(connection))
            return 1;
        // An unbounded wait: it returns only on X traffic, input on stdin, or an error.
        if (poll(fds, 2, -1) < 0)
            return 1;
        if (fds[1].revents & (POLLIN | POLLHUP)) {
            char buffer[256];
            // Input is read and thrown away; only end of file or a read error ends the program,
            // with status 0.
            if (read(STDIN_FILENO, buffer, sizeof buffer) <= 0)
                return 0;
        }
    }
}

// Set from the command line by main(); grabs keep the order of their --grab arguments.
struct Options
{
    bool focus = false;
    bool exitAfterGrabs = false;
    bool reportState = false;
    std::vector<Combination> grabs;
};

int reportModifierState(xcb_connection_t *connection, xcb_screen_t *screen)
{
    // The pointer query carries the logical modifier state, lock bits included.
    xcb_query_pointer_reply_t *pointer
        = xcb_query_pointer_reply(connection, xcb_query_pointer(connection, screen->root), nullptr);
    if (!pointer)
        return 1;
    // Only the low byte, holding the modifier and lock bits, is printed; the pointer button bits
    // above it are dropped.
    std::printf("state 0x%x\n", unsigned(pointer->mask & 0xff));
    std::free(pointer);
    return 0;
}

int run(xcb_connection_t *connection, xcb_key_symbols_t *symbols, xcb_screen_t *screen, const Options &options)
{
    // --state wins over every other option: nothing is grabbed and no window is made.
    if (options.reportState)
        return reportModifierState(connection, screen);

    bool allGrabbed = true;
    for (const Combination &combination : options.grabs) {
        // Every combination is tried even after a refusal, and each gets its own line.
        const bool ok = grab(connection, symbols, screen->root, combination);
        allGrabbed = allGrabbed && ok;
        std::printf("grab %s %s\n", combination.text.c_str(), ok ? "ok" : "refused");
    }
    if (options.exitAfterGrabs)
        return allGrabbed ? 0 : 1;

    if (options.focus) {
        const xcb_window_t window = createFocusWindow(connection, screen);
        if (window == XCB_NONE) {
            std::fprintf(stderr, "could not take the focus\n");
            return 1;
        }
        // Printed only once the focus is confirmed, so a reader may start typing as soon as it
        // sees this line.
        std::printf("focus 0x%x\n", unsigned(window));
    }
    return runUntilStdinCloses(connection, symbols);
}

} // namespace

int main(int argc, char **argv)
{
    // Line-buffered, so each report reaches a test reading the pipe as soon as it is printed.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--focus") {
            options.focus = true;
        } else if (arg == "--exit") {
            options.exitAfterGrabs = true;
        } else if (arg == "--state") {
            options.reportState = true;
        } else if (arg == "--grab" && i + 1 < argc) {
            Combination combination;
            if (!parseCombination(argv[++i], &combination)) {
                std::fprintf(stderr, "unknown keys: %s\n", argv[i]);
                // Status 2 is kept for bad arguments and a failed connection, distinct from
                // run()'s 1.
                return 2;
            }
            options.grabs.push_back(combination);
        } else {
            std::fprintf(stderr, "unknown argument: %s\n", arg.c_str());
            return 2;
        }
    }

    int screenNumber = 0;
    // A null name connects to $DISPLAY; screenNumber receives the screen that display names.
    xcb_connection_t *connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "cannot connect to the X server\n");
        return 2;
    }
    auto roots = xcb_setup_roots_iterator(xcb_get_setup(connection));
    // Steps the iterator to that screen, e.g. to screen 1 for ":0.1".
    for (int i = 0; i < screenNumber; ++i)
        xcb_screen_next(&roots);
    xcb_screen_t *screen = roots.data;
    xcb_key_symbols_t *symbols = xcb_key_symbols_alloc(connection);

    // The keysym table and the connection are released whatever run() returns.
    const int status = run(connection, symbols, screen, options);
    xcb_key_symbols_free(symbols);
    xcb_disconnect(connection);
    return status;
}
