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
// The folder holds ten teams with their keys in font.ini [buzzers] on the
// XTEST keyboard, and a 抢答题 per round (run.sh makes one).

#include "BenchXConnection.h"
#include "BuzzerPanel.h"
#include "BuzzerRounds.h"
#include "ContestState.h"
#include "FontSetup.h"
#include "FrameWatch.h"
#include "KeyPresser.h"
#include "MainWindow.h"
#include "MessageBox.h"
#include "ProgramPaths.h"
#include "ScoreboardState.h"
#include "XInputKeySource.h"

#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QScreen>
#include <QSet>
#include <QTextStream>
#include <QThread>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr double medianTargetMs = 16;
constexpr double p99TargetMs = 33;
constexpr int calibrationRoundTrips = 100;
constexpr int teams = 10;

double processorMs()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval &t) { return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// Nearest rank: the smallest value with at least `share` of all at or below it.
double percentile(std::vector<double> values, double share)
{
    if (values.empty())
        return std::numeric_limits<double>::quiet_NaN();
    std::sort(values.begin(), values.end());
    const auto rank = std::size_t(std::ceil(share * double(values.size())));
    return values[std::clamp<std::size_t>(rank, 1, values.size()) - 1];
}

QString summary(const std::vector<double> &values)
{
    return u"median %1  p99 %2  max %3 ms"_s.arg(percentile(values, 0.5), 6, 'f', 2)
        .arg(percentile(values, 0.99), 6, 'f', 2)
        .arg(percentile(values, 1.0), 6, 'f', 2);
}

// Both measurements when the clocks kept together; otherwise wide enough for both.
BenchXConnection::ClockOffset combined(const BenchXConnection::ClockOffset &a, const BenchXConnection::ClockOffset &b)
{
    const BenchXConnection::ClockOffset both { std::max(a.low, b.low), std::min(a.high, b.high) };
    if (both.low <= both.high)
        return both;
    return { std::min(a.low, b.low), std::max(a.high, b.high) };
}

void settle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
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

    ContestState contest;
    ScoreboardState scoreboard;
    MainWindow window(contest, scoreboard);
    window.show();
    settle(500);

    XInputKeySource *source = XInputKeySource::instance();
    auto *panel = window.findChild<BuzzerPanel *>();
    auto *winner = window.findChild<QLabel *>(u"抢答胜者"_s);
    if (!source->hasRawKeys() || !panel || !winner)
        return failWith(out, u"no XInput 2 raw keys, or no buzzers on the contest screen"_s);
    if (!panel->board().view().status.isEmpty())
        return failWith(out, panel->board().view().status);
    std::vector<KeyPresser::Press> keys;
    QSet<int> keyboards;
    for (const BuzzerBinding &binding : panel->board().arbiter().bindings()) {
        if (binding.keycode == 0 || binding.device == BuzzerBinding::anyDevice)
            continue;
        keys.push_back({ quint8(binding.device), quint8(binding.keycode), 0 });
        keyboards.insert(binding.device);
    }
    if (keys.size() != teams)
        return failWith(out, u"%1 teams have a buzzer on a known device; %2 are needed"_s.arg(keys.size()).arg(teams));

    BenchXConnection probe;
    const std::optional<quint8> xinput = probe.extensionOpcode("XInputExtension");
    if (!probe.isValid() || !xinput)
        return failWith(out, probe.isValid() ? u"no XInput extension"_s : probe.error());
    const BenchXConnection::ClockOffset clockBefore = probe.measureClockOffset(calibrationRoundTrips);

    QThread pressing;
    auto *presser = new KeyPresser;
    if (!presser->isValid())
        return failWith(out, presser->error());
    presser->moveToThread(&pressing);
    pressing.start();

    BuzzerRounds::Setup setup;
    setup.window = &window;
    setup.contest = &window.contestScreen();
    setup.board = &panel->board();
    setup.winner = winner;
    setup.frames = &app;
    setup.probe = &probe;
    setup.presser = presser;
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
    const double processorUsed = processorMs() - processorBefore;
    const double wallUsed = double(wall.elapsed());

    app.removeNativeEventFilter(&driver);
    pressing.quit();
    pressing.wait();
    delete presser;
    if (!driver.failure().isEmpty())
        return failWith(out, driver.failure() + u' ' + messages.join(u' '));

    const BenchXConnection::ClockOffset clockAfter = probe.measureClockOffset(calibrationRoundTrips);
    const BenchXConnection::ClockOffset clock = combined(clockBefore, clockAfter);
    // A press stamped T happened in [T, T + 1): its middle, mapped to the steady clock.
    const auto steadyOf = [&clock](qint64 serverMs) { return double(serverMs) + 0.5 - clock.middle(); };
    const double margin = clock.margin() + 0.5;

    std::vector<double> latency, delivery, program, serverClockError, spread;
    int caught = 0, redAfter = 0, redBefore = 0, ties = 0, allListed = 0;
    for (const RoundResult &r : driver.results()) {
        redBefore += r.redBefore;
        allListed += r.presses == teams;
        spread.push_back(double(r.spread));
        if (!r.frameCaught) {
            latency.push_back(std::numeric_limits<double>::infinity());
            continue;
        }
        ++caught;
        redAfter += r.redAfter;
        ties += r.tie;
        latency.push_back(r.frameHanded - steadyOf(r.winnerPress));
        delivery.push_back(r.firstArrival - steadyOf(r.winnerPress));
        program.push_back(r.frameHanded - r.firstArrival);
        serverClockError.push_back(double(r.programServerNow) - (r.frameHanded + clock.middle()));
    }

    const QRect screen = window.screen()->geometry();
    out << u"buzzers: %1 teams on %2 keyboards, %3 rounds, screen %4x%5, contest window %6x%7\n"_s.arg(teams)
               .arg(keyboards.size())
               .arg(rounds)
               .arg(screen.width())
               .arg(screen.height())
               .arg(window.width())
               .arg(window.height());
    out << u"  server clock − steady clock: %1 ms before the rounds (±%2), %3 after (±%4); used ±%5 ms\n"_s
               .arg(clockBefore.middle(), 0, 'f', 2)
               .arg(clockBefore.margin(), 0, 'f', 2)
               .arg(clockAfter.middle(), 0, 'f', 2)
               .arg(clockAfter.margin(), 0, 'f', 2)
               .arg(clock.margin(), 0, 'f', 2);
    out << u"  error margin of each press-to-frame time: ±%1 ms (clock mapping and the press's whole millisecond)\n"_s
               .arg(margin, 0, 'f', 2);
    out << u"  the program's own ServerClock against it: %1\n"_s.arg(summary(serverClockError));
    out << u"  bursts: all %1 presses listed in %2 of %3 rounds; first to last press: %4; ties for first: %5\n"_s
               .arg(teams)
               .arg(allListed)
               .arg(rounds)
               .arg(summary(spread))
               .arg(ties);
    out << u"  countdown ticks during the rounds: %1\n"_s.arg(driver.countdownTicks());
    out << u"  winner's frames caught: %1 of %2; its red read back from X then: %3 (before the burst: %4)\n"_s
               .arg(caught)
               .arg(rounds)
               .arg(redAfter)
               .arg(redBefore);
    out << u"  server → program (first raw press arrives): %1\n"_s.arg(summary(delivery));
    out << u"  program → frame handed to X:                %1\n"_s.arg(summary(program));
    out << u"  press → winner's name handed to X:          %1\n"_s.arg(summary(latency));
    out << u"  processor time of this process during the rounds: %1 ms in %2 s (%3 ms a round)\n"_s
               .arg(processorUsed, 0, 'f', 0)
               .arg(wallUsed / 1e3, 0, 'f', 1)
               .arg(processorUsed / rounds, 0, 'f', 2);

    const double median = percentile(latency, 0.5);
    const double p99 = percentile(latency, 0.99);
    const bool medianMet = median <= medianTargetMs;
    const bool p99Met = p99 <= p99TargetMs;
    out << u"  median %1 ms (target at most %2 ms): %3\n"_s.arg(median, 0, 'f', 2)
               .arg(medianTargetMs)
               .arg(medianMet ? u"met"_s : u"NOT met"_s);
    out << u"  p99 %1 ms (target at most %2 ms): %3\n"_s.arg(p99, 0, 'f', 2)
               .arg(p99TargetMs)
               .arg(p99Met ? u"met"_s : u"NOT met"_s);
    return medianMet && p99Met ? 0 : 1;
}
