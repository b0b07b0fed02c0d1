// GlobalHotkeys on its own, for the grab-level tests: registers the ten contest
// combinations in table order and reports on standard output
//   "row <n> id <n>" for each row (id 0 when refused), then "registered <system-wide 0|1>",
//   "pressed <n>" for every press of row n's combination,
//   "raw press|release <keycode> <state> <time>" for every key event the process receives,
//   "released" after the command "release" (the hotkeys are destroyed),
//   "notice <text>" when the desktop keeps the combinations to the focused windows.
// With the argument "xwayland" it runs as under XWayland without a portal.
// "quit" or the end of standard input ends it.

#include "ContestHotkeys.h"
#include "GlobalHotkeys.h"
#include "HotkeyTable.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QSocketNotifier>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdio>
#include <cstring>

#include <unistd.h>

namespace {

// Sees the key events before GlobalHotkeys does (the filter installed last runs first),
// so the tests can tell the server's auto-repeat presses from the notifications.
class RawKeyReporter final : public QAbstractNativeEventFilter
{
public:
    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override
    {
        if (eventType != "xcb_generic_event_t")
            return false;
        auto *event = static_cast<xcb_generic_event_t *>(message);
        const uint8_t type = event->response_type & ~0x80;
        if (type == XCB_KEY_PRESS || type == XCB_KEY_RELEASE) {
            auto *key = reinterpret_cast<xcb_key_press_event_t *>(event);
            std::printf("raw %s %u 0x%x %u\n", type == XCB_KEY_PRESS ? "press" : "release", unsigned(key->detail),
                unsigned(key->state), unsigned(key->time));
        }
        return false;
    }
};

} // namespace

int main(int argc, char **argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    // "xwayland": as an X11 client of a Wayland desktop that has no session bus (so no portal).
    if (argc > 1 && std::strcmp(argv[1], "xwayland") == 0) {
        qputenv("WAYLAND_DISPLAY", "wayland-probe");
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus");
    }
    QApplication app(argc, argv);
    QWidget window;

    auto *hotkeys = new GlobalHotkeys(&window);
    RawKeyReporter rawKeys;
    app.installNativeEventFilter(&rawKeys);
    // A row's id is its number, 0 when the combination was refused.
    const auto rowOf = [](QKeyCombination keys) {
        for (std::size_t row = 0; row < hotkeyTable.size(); ++row) {
            if (hotkeyTable[row].keys == keys)
                return int(row + 1);
        }
        return 0;
    };
    QObject::connect(hotkeys, &GlobalHotkeys::pressed, &app,
        [&rowOf](QKeyCombination keys) { std::printf("pressed %d\n", rowOf(keys)); });

    // All rows at once, as the contest screen registers them.
    const QList<QKeyCombination> refused = hotkeys->registerHotkeys(contestHotkeys());
    for (const HotkeyRow &entry : hotkeyTable)
        std::printf("row %d id %d\n", rowOf(entry.keys), refused.contains(entry.keys) ? 0 : rowOf(entry.keys));
    std::printf("registered %d\n", hotkeys->isSystemWide() ? 1 : 0);
    QObject::connect(hotkeys, &GlobalHotkeys::noticeChanged, &app,
        [](const QString &notice) { std::printf("notice %s\n", notice.toUtf8().constData()); });

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char buffer[256];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer - 1);
        if (n <= 0) {
            input.setEnabled(false);
            app.quit();
            return;
        }
        const QByteArray command = QByteArray(buffer, n).trimmed();
        if (command == "release") {
            delete hotkeys;
            hotkeys = nullptr;
            std::printf("released\n");
        } else if (command == "quit") {
            app.quit();
        }
    });
    const int status = app.exec();
    delete hotkeys;
    return status;
}
