/*
 * Backs the overridable clock with the steady clock and the standard thread calls; a sleep of zero
 * or less returns at once without yielding.
 */
#include "lumo/se/app/AppletClock.h"

#include "lumo/util/SteadyClock.h"

#include <chrono>
#include <thread>

namespace lumo::se::app {

std::int64_t AppletClock::now()
{
    return lumo::util::SteadyClock::millis();
}

void AppletClock::sleep(std::int64_t ms)
{
    if (ms > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void AppletClock::yield()
{
    std::this_thread::yield();
}

AppletClock& AppletClock::system()
{
    static AppletClock clock;
    return clock;
}

} // namespace lumo::se::app
