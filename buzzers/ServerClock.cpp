#include "ServerClock.h"

#include "SteadyClock.h"

ServerClock::ServerClock(SteadyNow steadyNow)
    : m_steadyNow(steadyNow ? std::move(steadyNow) : SteadyNow(steadyMilliseconds))
{
}

void ServerClock::observe(qint64 serverTime)
{
    // An event is seen after it happened: the largest offset is the closest.
    const qint64 offset = serverTime - m_steadyNow();
    if (!m_observed || offset > m_offset)
        m_offset = offset;
    m_observed = true;
}

qint64 ServerClock::now() const
{
    // Before any time was observed: the steady clock itself. The X server
    // need not count the same milliseconds: only the server tells its time.
    return m_steadyNow() + m_offset;
}
