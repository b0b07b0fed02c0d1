// The contest screen with the phones' server beside it, as the program builds
// them, on the contest folder given as the only argument (font.ini [phones]
// on=1 and its port). Prints "phones <port>" once the server listens, then
// every text of the buzzers' overlay and of the countdown when it changes:
// "<objectName> <text>", line breaks as "|".

#include "ContestApp.h"
#include "MainWindow.h"
#include "PhoneServer.h"
#include "PhonesInContest.h"
#include "ProgramPaths.h"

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

    // Without a host window, as the program runs on one screen.
    PhonesInContest phones(contest);
    const PhoneServer &server = phones.server();
    if (server.isListening())
        std::printf("phones %u\n", unsigned(server.port()));
    else
        std::printf("phones off %s\n", qPrintable(server.error()));
    std::fflush(stdout);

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
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &window, report);
    poll.start(20);
    std::printf("ready\n");
    std::fflush(stdout);
    return app.exec();
}
