// How long the contest screen and the scoreboard take to repaint after a
// draw, a countdown tick and a score click, in the contest folder given and
// on the screen the program would use (run.sh starts Xvfb at 1920x1080 and
// 1024x768 with fit=1). The command's own work (the draw's database write, the
// score's write) is timed apart from the repaint that follows it. Prints min,
// median and maximum in ms; one frame at 60 Hz is 16.7 ms. With host_screen
// in font.ini the host window is open too: each command then reaches both
// windows within the times shown (they repaint in the same pass), the host's
// "+" is timed as well, and so is one picture of the hall's screen for it.
//
//   bench_repaint <contest folder> [repetitions, default 50]

#include "ContestApp.h"
#include "FontSetup.h"
#include "HostWindow.h"
#include "MainWindow.h"
#include "MessageBox.h"
#include "ProgramPaths.h"
#include "ScoreWindow.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QElapsedTimer>
#include <QPushButton>
#include <QScreen>
#include <QTextStream>

#include <algorithm>
#include <functional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Delivers the pending paint requests: the widgets paint and the backing
// store goes to the screen.
double repaintMs()
{
    QElapsedTimer timer;
    timer.start();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    return timer.nsecsElapsed() / 1e6;
}

// A window just shown leaves the X server copying its first frame for a few
// milliseconds (a 1920 x 1080 frame is 8 MB); the first round trip after it
// waits for that. A quiz master's first click comes long after, so the
// commands are timed once the server is done: one round trip first.
void waitForServer()
{
    QCursor::pos();
}

struct Times
{
    std::vector<double> command;
    std::vector<double> repaint;
};

// The first run is shown apart: it also fills the font caches for new glyphs.
void report(QTextStream &out, const QString &what, std::vector<double> values)
{
    const double first = values.front();
    std::sort(values.begin(), values.end());
    out << u"  %1 first %2  min %3  median %4  max %5 ms\n"_s.arg(what, -22)
               .arg(first, 0, 'f', 2)
               .arg(values.front(), 0, 'f', 2)
               .arg(values[values.size() / 2], 0, 'f', 2)
               .arg(values.back(), 0, 'f', 2);
}

Times measure(int repetitions, const std::function<void()> &command)
{
    Times times;
    for (int i = 0; i < repetitions; ++i) {
        QElapsedTimer timer;
        timer.start();
        command();
        times.command.push_back(timer.nsecsElapsed() / 1e6);
        times.repaint.push_back(repaintMs());
    }
    return times;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    FontSetup::install();
    QTextStream out(stdout);
    if (argc < 2) {
        out << "usage: bench_repaint <contest folder> [repetitions]\n";
        return 2;
    }
    const QString folder = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    const int repetitions = argc > 2 ? std::max(1, atoi(argv[2])) : 50;
    ProgramPaths::setProgramFolder(folder);
    QDir::setCurrent(folder);
    MessageBox::setHandlerForTesting([](const QString &, const QString &) {});

    ContestApp contest;
    MainWindow &window = contest.mainWindow();
    window.show();
    HostWindow *host = contest.openHostWindow();
    for (int i = 0; i < 20; ++i)
        repaintMs();
    out << u"screen %1x%2, window %3x%4\n"_s.arg(window.screen()->geometry().width())
               .arg(window.screen()->geometry().height())
               .arg(window.width())
               .arg(window.height());
    if (host)
        out << u"host window %1x%2 (targets: command and repaint within one 60 Hz frame, 16.7 ms)\n"_s
                   .arg(host->width())
                   .arg(host->height());

    ContestScreen &screen = window.contestScreen();
    screen.runCommand(ContestCommand::TypeCompulsory);
    repaintMs();
    waitForServer();
    const Times draws = measure(repetitions, [&] { screen.runCommand(ContestCommand::Draw); });
    screen.runCommand(ContestCommand::StartCountdown);
    repaintMs();
    const Times ticks = measure(repetitions, [&] { screen.countdownTick(); });

    ScoreWindow scores(contest.scores(), contest.connection(), &window);
    scores.show();
    for (int i = 0; i < 20; ++i)
        repaintMs();
    waitForServer();
    auto *plus = scores.findChild<QPushButton *>(u"按钮1"_s);
    const Times clicks = measure(repetitions, [&] { plus->click(); });
    Times hostClicks;
    std::vector<double> pictures;
    if (host) {
        auto *hostPlus = host->findChild<QPushButton *>(u"加分1"_s);
        hostClicks = measure(repetitions, [&] { hostPlus->click(); });
        for (int i = 0; i < repetitions; ++i) {
            QElapsedTimer timer;
            timer.start();
            host->takeHallPicture();
            pictures.push_back(timer.nsecsElapsed() / 1e6);
        }
    }

    report(out, u"draw (command)"_s, draws.command);
    report(out, u"draw (repaint)"_s, draws.repaint);
    report(out, u"tick (command)"_s, ticks.command);
    report(out, u"tick (repaint)"_s, ticks.repaint);
    report(out, u"score click (command)"_s, clicks.command);
    report(out, u"score click (repaint)"_s, clicks.repaint);
    if (host) {
        report(out, u"host + (command)"_s, hostClicks.command);
        report(out, u"host + (repaint)"_s, hostClicks.repaint);
        report(out, u"hall picture"_s, pictures);
    }
    return 0;
}
