// The contest screen as the program builds it, on the contest folder given as
// the only argument; prints every text of the buzzers' overlay and of the
// countdown when it changes: "<objectName> <text>", line breaks as "|"; and
// every key heard: "key <device> <key code> <time> <modifier held> <device label>";
// and the X server's time as the buzzers read it, once they know it: "now <time>".

#include "BuzzerTexts.h"
#include "ContestApp.h"
#include "MainWindow.h"
#include "ProgramPaths.h"
#include "XInputKeySource.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (app.arguments().size() < 2 || !ProgramPaths::useContestFolder(app.arguments().at(1)))
        return 2;
    ContestApp contest;
    MainWindow &window = contest.mainWindow();
    window.show();

    // Every key heard, for the failure report.
    QObject::connect(XInputKeySource::instance(), &XInputKeySource::keyPressed, &window, [](const HeardPress &heard) {
        std::printf("key %d %u %lld %d %s\n", heard.press.device, heard.press.keycode, heard.press.time,
            int(heard.press.modifierHeld), heard.device.toUtf8().constData());
        std::fflush(stdout);
    });
    auto *clock = new QTimer(&window);
    QObject::connect(clock, &QTimer::timeout, &window, [clock] {
        if (!XInputKeySource::instance()->hasServerTime())
            return;
        std::printf("now %lld\n", XInputKeySource::instance()->serverNow());
        std::fflush(stdout);
        clock->stop();
    });
    clock->start(20);
    printBuzzerTexts(window);
    return app.exec();
}
