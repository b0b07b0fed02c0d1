#include "KeyPresser.h"

#include <chrono>
#include <thread>

namespace {

// A buzzer's key goes up well before the keyboard would repeat it.
constexpr std::chrono::milliseconds heldFor(40);

} // namespace

void KeyPresser::sendBurst(const std::vector<Press> &burst)
{
    for (const Press &press : burst) {
        if (press.gapMicroseconds > 0)
            std::this_thread::sleep_for(std::chrono::microseconds(press.gapMicroseconds));
        m_x.fakeKey(press.device, press.keycode, true);
    }
    std::this_thread::sleep_for(heldFor);
    for (const Press &press : burst)
        m_x.fakeKey(press.device, press.keycode, false);
}
