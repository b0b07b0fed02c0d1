#pragma once

#include <QList>
#include <QtGlobal>

#include <optional>

// One phone's clock against the program's, from ping/pong exchanges as NTP
// does it: a sample is (phone send time, program time at the answer, phone
// receive time). Its round trip is the phone's receive minus send; assuming
// the answer was made half way, offset = program − (send + receive) / 2.
// The samples with the smallest round trips are the least disturbed by a
// busy network, so the offset is taken from the best few recent samples.
class PhoneClock final
{
public:
    static constexpr int keptSamples = 16; // the latest exchanges, a few seconds' worth
    static constexpr int bestSamples = 3; // of those, the fastest are averaged

    struct Sample
    {
        double phoneSent = 0; // the phone's performance.now() when it asked
        qint64 program = 0; // the program's time when it answered
        double phoneReceived = 0; // the phone's performance.now() when the answer came
    };

    // A sample whose times go backwards, or whose round trip is longer than
    // a few seconds, tells nothing and is refused (false).
    bool add(const Sample &sample);
    int sampleCount() const { return int(m_samples.size()); }

    // program time = phone time + offset; 0 before any sample.
    double offset() const;
    // The phone's time in the program's milliseconds, rounded; nothing
    // before the first exchange.
    std::optional<qint64> toProgram(double phoneTime) const;
    // The latest round trip, and the slowest of the kept ones (ms).
    double latestRoundTrip() const;
    double slowestRoundTrip() const;

private:
    QList<Sample> m_samples; // oldest first
};
