/*
 * Measuring helpers for benchmarks: wall and processor clocks in milliseconds, resident memory
 * read from /proc, waits that keep the Qt event loop running, and a nearest-rank percentile.
 * settle and waitUntil both run nested QEventLoops, so queued signals and timers are still
 * delivered while the caller waits.
 */
#include "BenchSupport.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <limits>

using namespace Qt::StringLiterals;

double steadyMs()
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

double processorMs()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    // timeval holds microseconds, so they are divided by 1e3, where steadyMs divides nanoseconds
    // by 1e6.
    const auto ms = [](const timeval &t) { return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

double residentMb()
{
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        // The line reads like "VmRSS:   12345 kB": the first field after the 6-character tag is
        // the size in kB, so 12345 gives about 12.06 MB.
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return -1;
}

void settle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

bool waitUntil(const std::function<bool()> &done, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    // done is tested before the clock, so a condition that already holds returns true at once,
    // even with a zero timeout.
    while (!done()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QEventLoop loop;
        QTimer::singleShot(1, Qt::PreciseTimer, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

double percentile(QList<double> values, double share)
{
    if (values.isEmpty())
        return std::numeric_limits<double>::quiet_NaN();
    std::sort(values.begin(), values.end());
    // With 10 values and share 0.5 the rank is 5, the fifth smallest; the clamp turns share 0
    // (rank 0) into the smallest value.
    const auto rank = qsizetype(std::ceil(share * double(values.size())));
    return values.at(std::clamp<qsizetype>(rank, 1, values.size()) - 1);
}
