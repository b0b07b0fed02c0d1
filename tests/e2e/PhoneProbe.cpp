// The contest screen with the phones' server beside it, as the program builds
// them, on the contest folder given as the only argument (font.ini [phones]
// on=1 and its port). Prints "phones <port>" once the server listens, then
// every text of the buzzers' overlay and of the countdown when it changes:
// "<objectName> <text>", line breaks as "|".

#include "BuzzerTexts.h"
#include "ContestApp.h"
#include "MainWindow.h"
#include "PhoneServer.h"
#include "PhonesInContest.h"
#include "ProgramPaths.h"

#include <QApplication>

#include <cstdio>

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

    printBuzzerTexts(window);
    return app.exec();
}
