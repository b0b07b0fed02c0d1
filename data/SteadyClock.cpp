/*
 * Reads the steady clock as whole milliseconds since that clock's own epoch.
 */
#include "SteadyClock.h"

#include <chrono>

qint64 steadyMilliseconds()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}
