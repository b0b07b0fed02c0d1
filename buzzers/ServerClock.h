#pragma once

#include <QtGlobal>

#include <functional>

// The X server's clock read without a round trip: every event brings the
// server's time, and the smallest delay seen between the server's stamp and
// this program's steady clock gives the offset between the two.
class ServerClock final
{
public:
    using SteadyNow = std::function<qint64()>; // milliseconds

    explicit ServerClock(SteadyNow steadyNow = {});

    void observe(qint64 serverTime);
    qint64 now() const;

private:
    SteadyNow m_steadyNow;
    bool m_observed = false;
    qint64 m_offset = 0;
};
