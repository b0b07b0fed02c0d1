// GlobalHotkeys on its own, for the grab-level tests: registers the ten contest
// combinations in table order and reports on standard output
//   "row <n> id <id>" for each row, then "registered <system-wide 0|1>",
//   "pressed <id>" for every notification,
//   "raw press|release <keycode> <state> <time>" for every key event the process receives,
//   "released" after the command "release" (the hotkeys are destroyed).
// "quit" or the end of standard input ends it.

#include "GlobalHotkeys.h"
#include "HotkeyTable.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QSocketNotifier>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdio>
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
    QApplication app(argc, argv);
    QWidget window;

    auto *hotkeys = new GlobalHotkeys(&window);
    RawKeyReporter rawKeys;
    app.installNativeEventFilter(&rawKeys);
    QObject::connect(
        hotkeys, &GlobalHotkeys::hotkeyPressed, &app, [](int id, int) { std::printf("pressed %d\n", id); });

    // All rows at once, as the contest screen registers them.
    QList<GlobalHotkeys::Combination> combinations;
    for (const HotkeyRow &entry : hotkeyTable)
        combinations.append({ entry.modifierFlags, entry.virtualKey });
    const QList<int> ids = hotkeys->registerHotkeys(combinations);
    for (qsizetype row = 0; row < ids.size(); ++row)
        std::printf("row %d id %d\n", int(row + 1), ids[row]);
    std::printf("registered %d\n", hotkeys->isSystemWide() ? 1 : 0);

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
