// From a buzzer press to the winner's name on the contest screen: ten teams
// press within a few milliseconds of each other while a 抢答题's countdown
// ticks, round after round, on the real contest window built in this process
// as the program builds it, with the program's own key source, board and
// overlay.
//
// Start: the X server's stamp in the winning press's raw key event, the time
// the arbiter orders by. End: the event in which the winner's label painted
// its name returns; Qt flushes the window's backing store to X at the end of
// that paint pass. As a check, a pixel of the label is read back from the
// server right then through a second connection, and once before the burst.
// The server's milliseconds are mapped to the steady clock by property-change
// round trips before and after the rounds; the error margin is printed.
//
//   bench_buzzers <contest folder> [rounds, default 200]
//
// The folder holds ten teams with their keys in font.ini [buzzers] on
// keyboards of this X server, and a 抢答题 per round (run.sh makes one).

#include "BenchSupport.h"
#include "BenchXConnection.h"
#include "BuzzerPanel.h"
#include "BuzzerRounds.h"
#include "ContestApp.h"
#include "FontSetup.h"
#include "FrameWatch.h"
#include "KeyPresser.h"
#include "LatencyReport.h"
#include "MainWindow.h"
#include "MessageBox.h"
#include "ProgramPaths.h"
#include "XInputKeySource.h"

#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QScreen>
#include <QSet>
#include <QTextStream>
#include <QThread>
#include <QTimer>

#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int calibrationRoundTrips = 100;
constexpr int teams = 10;

// The teams' buzzers as the program found them: only those on a keyboard it knows.
std::vector<KeyPresser::Press> teamKeys(const BuzzerArbiter &arbiter)
{
    std::vector<KeyPresser::Press> keys;
    for (const BuzzerBinding &binding : arbiter.bindings()) {
        if (binding.keycode != 0 && binding.device >= 0)
            keys.push_back({ quint8(binding.device), quint8(binding.keycode), 0 });
    }
    return keys;
}

int keyboardCount(const std::vector<KeyPresser::Press> &keys)
{
    QSet<int> devices;
    for (const KeyPresser::Press &key : keys)
        devices.insert(key.device);
    return int(devices.size());
}

int failWith(QTextStream &out, const QString &why)
{
    out << u"bench_buzzers: "_s << why << u'\n';
    return 2;
}

} // namespace

int main(int argc, char *argv[])
{
    FrameWatch app(argc, argv);
    FontSetup::install();
    QTextStream out(stdout);
    if (argc < 2) {
        out << "usage: bench_buzzers <contest folder> [rounds]\n";
        return 2;
    }
    const QString folder = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    const int rounds = argc > 2 ? std::max(1, atoi(argv[2])) : 200;
    ProgramPaths::setProgramFolder(folder);
    QDir::setCurrent(folder);
    QStringList messages;
    MessageBox::setHandlerForTesting([&messages](const QString &, const QString &text) { messages << text; });

    ContestApp contest;
    MainWindow &window = contest.mainWindow();
    window.show();
    settle(500);

    auto *panel = window.findChild<BuzzerPanel *>();
    auto *winner = window.findChild<QLabel *>(u"抢答胜者"_s);
    if (!XInputKeySource::instance()->hasRawKeys() || !panel || !winner)
        return failWith(out, u"no XInput 2 raw keys, or no buzzers on the contest screen"_s);
    if (!panel->board().view().status.isEmpty())
        return failWith(out, panel->board().view().status);
    const std::vector<KeyPresser::Press> keys = teamKeys(panel->board().arbiter());
    if (keys.size() != teams)
        return failWith(
            out, u"%1 teams have a buzzer on a known keyboard; %2 are needed"_s.arg(keys.size()).arg(teams));

    BenchXConnection probe;
    const std::optional<quint8> xinput = probe.extensionOpcode("XInputExtension");
    auto presser = std::make_unique<KeyPresser>();
    if (!probe.isValid() || !presser->isValid() || !xinput)
        return failWith(out, probe.isValid() ? presser->error() : probe.error());

    BuzzerRun run;
    run.teams = teams;
    run.keyboards = keyboardCount(keys);
    run.screen = window.screen()->geometry().size();
    run.window = window.size();
    run.clockBefore = probe.measureClockOffset(calibrationRoundTrips);

    QThread pressing;
    presser->moveToThread(&pressing);
    pressing.start();
    BuzzerRounds::Setup setup;
    setup.window = &window;
    setup.contest = &window.contestScreen();
    setup.board = &panel->board();
    setup.winner = winner;
    setup.frames = &app;
    setup.probe = &probe;
    setup.presser = presser.get();
    setup.keys = keys;
    setup.xinputOpcode = *xinput;
    setup.rounds = rounds;
    BuzzerRounds driver(setup);
    app.installNativeEventFilter(&driver);

    QElapsedTimer wall;
    wall.start();
    const double processorBefore = processorMs();
    driver.start();
    app.exec();
    run.processorMs = processorMs() - processorBefore;
    run.wallMs = double(wall.elapsed());
    app.removeNativeEventFilter(&driver);
    pressing.quit();
    pressing.wait();
    if (!driver.failure().isEmpty())
        return failWith(out, driver.failure() + u' ' + messages.join(u' '));

    run.clockAfter = probe.measureClockOffset(calibrationRoundTrips);
    run.results = driver.results();
    run.countdownTicks = driver.countdownTicks();
    return reportLatency(out, run) ? 0 : 1;
}
