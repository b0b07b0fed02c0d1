#pragma once

#include "BenchXConnection.h"
#include "BuzzerRounds.h"

#include <QSize>

#include <vector>

class QTextStream;

// Everything one run of the rounds gives, for the report.
struct BuzzerRun
{
    std::vector<RoundResult> results;
    BenchXConnection::ClockOffset clockBefore;
    BenchXConnection::ClockOffset clockAfter;
    int teams = 0;
    int keyboards = 0;
    int countdownTicks = 0;
    double processorMs = 0;
    double wallMs = 0;
    QSize screen;
    QSize window;
};

// Prints the times from press to frame with their parts, the checks that
// they were measured right, and the targets; true when both are met.
bool reportLatency(QTextStream &out, const BuzzerRun &run);
