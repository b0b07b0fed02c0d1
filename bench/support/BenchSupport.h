#pragma once

#include <QList>

#include <functional>

// This machine's steady clock (CLOCK_MONOTONIC) in milliseconds, with
// fractions: the clock two processes of a benchmark read alike.
double steadyMs();

// The processor time this process has used, user and system, in milliseconds.
double processorMs();

// The resident memory of this process, in MB; -1 when it cannot be read.
double residentMb();

// Runs the event loop for this long.
void settle(int ms);

// Runs the event loop until `done` holds, checking it every millisecond;
// false when it still does not after `timeoutMs`.
bool waitUntil(const std::function<bool()> &done, int timeoutMs);

// Nearest rank: the smallest value with at least `share` (0 to 1) of all at
// or below it; NaN when there are none.
double percentile(QList<double> values, double share);
