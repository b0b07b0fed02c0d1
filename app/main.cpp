#include "ContestState.h"
#include "FontSetup.h"
#include "MainWindow.h"
#include "ScoreboardState.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("quizhost"));
    FontSetup::install();

    ScoreboardState scoreboard;
    ContestState contest;
    int exitCode = 0;
    {
        MainWindow window(contest, scoreboard);
        window.show();
        exitCode = QApplication::exec();
    }
    return exitCode;
}
