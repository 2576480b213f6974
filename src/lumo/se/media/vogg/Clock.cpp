/*
 * Provides one shared clock that reads steady milliseconds and blocks the calling thread to sleep.
 */
#include "lumo/se/media/vogg/Clock.h"

#include "lumo/util/SteadyClock.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace lumo::se::media::vogg {

namespace {

class SystemClock final : public Clock {
public:
    std::int64_t now() override { return lumo::util::SteadyClock::millis(); }

    void sleep(std::int64_t ms) override
    {
        // A wait of 0 or less becomes 1 ms, so a loop that sleeps here still gives up the
        // processor.
        std::this_thread::sleep_for(std::chrono::milliseconds(std::max<std::int64_t>(1, ms)));
    }
};

} // namespace

std::shared_ptr<Clock> Clock::system()
{
    static const auto clock = std::make_shared<SystemClock>();
    return clock;
}

} // namespace lumo::se::media::vogg
