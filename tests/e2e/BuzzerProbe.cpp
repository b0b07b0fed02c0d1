// The contest screen as the program builds it, on the contest folder given as
// the only argument; prints every text of the buzzers' overlay and of the
// countdown when it changes: "<objectName> <text>", line breaks as "|"; and
// every key heard: "key <device> <key code> <time> <modifier held> <device label>".

#include "ContestApp.h"
#include "MainWindow.h"
#include "ProgramPaths.h"
#include "XInputKeySource.h"

#include <QApplication>
#include <QHash>
#include <QLabel>
#include <QTimer>

#include <cstdio>

using namespace Qt::StringLiterals;

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (app.arguments().size() < 2 || !ProgramPaths::useContestFolder(app.arguments().at(1)))
        return 2;
    ContestApp contest;
    MainWindow &window = contest.mainWindow();
    window.show();

    const QStringList watched { u"抢答胜者"_s, u"抢答顺序"_s, u"抢答抢跑"_s, u"抢答器状态"_s, u"透明标签3"_s };
    QHash<QString, QString> shown;
    auto report = [&] {
        for (const QString &name : watched) {
            const auto *label = window.findChild<QLabel *>(name);
            const QString text = label && label->isVisible() ? label->text().replace(u'\n', u'|') : QString();
            if (shown.value(name) != text || !shown.contains(name)) {
                shown.insert(name, text);
                std::printf("%s %s\n", qPrintable(name), text.toUtf8().constData());
                std::fflush(stdout);
            }
        }
    };
    // Every key heard, for the failure report.
    QObject::connect(XInputKeySource::instance(), &XInputKeySource::keyPressed, &window, [](const HeardPress &heard) {
        std::printf("key %d %u %lld %d %s\n", heard.press.device, heard.press.keycode, heard.press.time,
            int(heard.press.modifierHeld), heard.device.toUtf8().constData());
        std::fflush(stdout);
    });
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &window, report);
    poll.start(20);
    std::printf("ready\n");
    std::fflush(stdout);
    return app.exec();
}
