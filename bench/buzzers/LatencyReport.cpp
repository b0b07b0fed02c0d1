/*
 * Turns the rounds into figures. The two clock calibrations are joined into one server-to-steady
 * offset, each winning press's server stamp is moved onto the steady clock, and press-to-frame
 * latency is split into delivery to the process and the program's own part. Medians, 99th
 * percentiles and maxima are printed with the checks on the bursts and the read-back red, and the
 * result is true only when both latency targets hold.
 */
#include "LatencyReport.h"

#include "BenchSupport.h"

#include <QTextStream>

#include <algorithm>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

constexpr double medianTargetMs = 16;
constexpr double p99TargetMs = 33;

QString summary(const QList<double> &values)
{
    // Each figure is six wide with two decimals; the max is the 1.0 percentile.
    return u"median %1  p99 %2  max %3 ms"_s.arg(percentile(values, 0.5), 6, 'f', 2)
        .arg(percentile(values, 0.99), 6, 'f', 2)
        .arg(percentile(values, 1.0), 6, 'f', 2);
}

// Both measurements when the clocks kept together; otherwise wide enough for both.
BenchXConnection::ClockOffset combined(const BenchXConnection::ClockOffset &a, const BenchXConnection::ClockOffset &b)
{
    // The intersection of the two intervals. Example: [3.0, 3.6] and [3.2, 3.9] give [3.2, 3.6],
    // while the disjoint [3.0, 3.2] and [3.5, 3.8] give the hull [3.0, 3.8].
    const BenchXConnection::ClockOffset both { std::max(a.low, b.low), std::min(a.high, b.high) };
    if (both.low <= both.high)
        return both;
    return { std::min(a.low, b.low), std::max(a.high, b.high) };
}

QString metOrNot(bool met)
{
    return met ? u"met"_s : u"NOT met"_s;
}

} // namespace

bool reportLatency(QTextStream &out, const BuzzerRun &run)
{
    // The joined offset's middle maps every round, and its margin bounds the mapping error.
    // Example: stamp 5000 with a middle of 4000.3 maps through steadyOf to 1000.2 steady ms.
    const BenchXConnection::ClockOffset clock = combined(run.clockBefore, run.clockAfter);
    // A press stamped T happened in [T, T + 1): its middle, mapped to the steady clock.
    const auto steadyOf = [&clock](qint64 serverMs) { return double(serverMs) + 0.5 - clock.middle(); };

    QList<double> latency, delivery, program, serverClockError, spread;
    int caught = 0, redAfter = 0, redBefore = 0, ties = 0, allListed = 0;
    for (const RoundResult &r : run.results) {
        // redBefore, allListed, ties and spread count every round; redAfter and the time splits
        // count only rounds whose frame was caught.
        redBefore += r.redBefore;
        allListed += r.presses == run.teams;
        ties += r.tie;
        spread.push_back(double(r.spread));
        if (!r.frameCaught) {
            // A frame never seen counts as the slowest of all.
            latency.push_back(std::numeric_limits<double>::infinity());
            continue;
        }
        ++caught;
        redAfter += r.redAfter;
        latency.push_back(r.frameHanded - steadyOf(r.winnerPress));
        delivery.push_back(r.firstArrival - steadyOf(r.winnerPress));
        program.push_back(r.frameHanded - r.firstArrival);
        // Positive when the program's server clock runs ahead of the bench's mapping of the same
        // moment.
        serverClockError.push_back(double(r.programServerNow) - (r.frameHanded + clock.middle()));
    }

    const int rounds = int(run.results.size());
    out << u"buzzers: %1 teams on %2 keyboards, %3 rounds, screen %4x%5, contest window %6x%7\n"_s.arg(run.teams)
               .arg(run.keyboards)
               .arg(rounds)
               .arg(run.screen.width())
               .arg(run.screen.height())
               .arg(run.window.width())
               .arg(run.window.height());
    out << u"  server clock − steady clock: %1 ms before the rounds (±%2), %3 after (±%4); used ±%5 ms\n"_s
               .arg(run.clockBefore.middle(), 0, 'f', 2)
               .arg(run.clockBefore.margin(), 0, 'f', 2)
               .arg(run.clockAfter.middle(), 0, 'f', 2)
               .arg(run.clockAfter.margin(), 0, 'f', 2)
               .arg(clock.margin(), 0, 'f', 2);
    // The offset's half-width plus half a millisecond for the press's truncated stamp.
    out << u"  error margin of each press-to-frame time: ±%1 ms (the clock mapping and the press's whole millisecond)\n"_s
               .arg(clock.margin() + 0.5, 0, 'f', 2);
    out << u"  the program's own ServerClock against it: %1\n"_s.arg(summary(serverClockError));
    out << u"  bursts: all %1 presses listed in %2 of %3 rounds; first to last press: %4; ties for first: %5\n"_s
               .arg(run.teams)
               .arg(allListed)
               .arg(rounds)
               .arg(summary(spread))
               .arg(ties);
    out << u"  countdown ticks during the rounds: %1\n"_s.arg(run.countdownTicks);
    out << u"  winner's frames caught: %1 of %2; the label's red read back from X at that moment: %3"
           u" (before the burst: %4)\n"_s.arg(caught)
               .arg(rounds)
               .arg(redAfter)
               .arg(redBefore);
    out << u"  server → program (first raw press arrives): %1\n"_s.arg(summary(delivery));
    out << u"  program → frame handed to X:                %1\n"_s.arg(summary(program));
    out << u"  press → winner's name handed to X:          %1\n"_s.arg(summary(latency));
    out << u"  processor time of this process during the rounds: %1 ms in %2 s (%3 ms a round)\n"_s
               .arg(run.processorMs, 0, 'f', 0)
               .arg(run.wallMs / 1e3, 0, 'f', 1)
               .arg(run.processorMs / std::max(1, rounds), 0, 'f', 2);

    // A missed frame's infinity can push p99, or the median once half the rounds are missed, to
    // infinity, which fails the target.
    const double median = percentile(latency, 0.5);
    const double p99 = percentile(latency, 0.99);
    out << u"  median %1 ms (target at most %2 ms): %3\n"_s.arg(median, 0, 'f', 2)
               .arg(medianTargetMs)
               .arg(metOrNot(median <= medianTargetMs));
    out << u"  p99 %1 ms (target at most %2 ms): %3\n"_s.arg(p99, 0, 'f', 2)
               .arg(p99TargetMs)
               .arg(metOrNot(p99 <= p99TargetMs));
    return median <= medianTargetMs && p99 <= p99TargetMs;
}
