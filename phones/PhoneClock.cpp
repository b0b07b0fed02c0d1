/*
 * Estimates how far a phone's clock is from the program's, from round-trip samples. Each sample
 * assumes the program stamped its time at the trip's midpoint, and the estimate averages that
 * offset over the fastest kept trips, whose midpoint is least uncertain. Samples with non-finite
 * phone stamps or a trip outside 0 to 5000 ms are refused, and once there are more than
 * keptSamples the oldest is dropped.
 */
#include "PhoneClock.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double longestRoundTripMs = 5000;

double roundTrip(const PhoneClock::Sample &s)
{
    return s.phoneReceived - s.phoneSent;
}

double offsetOf(const PhoneClock::Sample &s)
{
    // For example, sent 1000, received 1100 and program 5060 give 5060 − 1050 = 4010.
    return double(s.program) - (s.phoneSent + s.phoneReceived) / 2;
}

} // namespace

bool PhoneClock::add(const Sample &sample)
{
    const double trip = roundTrip(sample);
    if (!std::isfinite(sample.phoneSent) || !std::isfinite(sample.phoneReceived) || trip < 0
        || trip > longestRoundTripMs)
        return false;
    m_samples.append(sample);
    if (m_samples.size() > keptSamples)
        m_samples.removeFirst();
    return true;
}

double PhoneClock::offset() const
{
    if (m_samples.isEmpty())
        return 0;
    QList<Sample> fastest = m_samples;
    std::stable_sort(
        fastest.begin(), fastest.end(), [](const Sample &a, const Sample &b) { return roundTrip(a) < roundTrip(b); });
    const qsizetype n = std::min<qsizetype>(bestSamples, fastest.size());
    double sum = 0;
    for (qsizetype i = 0; i < n; ++i)
        sum += offsetOf(fastest.at(i));
    return sum / double(n);
}

std::optional<qint64> PhoneClock::toProgram(double phoneTime) const
{
    if (m_samples.isEmpty() || !std::isfinite(phoneTime))
        return std::nullopt;
    return qint64(std::llround(phoneTime + offset()));
}

double PhoneClock::latestRoundTrip() const
{
    // -1 marks that no sample has been kept yet, as in slowestRoundTrip.
    return m_samples.isEmpty() ? -1 : roundTrip(m_samples.last());
}

double PhoneClock::slowestRoundTrip() const
{
    double slowest = m_samples.isEmpty() ? -1 : 0;
    for (const Sample &s : m_samples)
        slowest = std::max(slowest, roundTrip(s));
    return slowest;
}
