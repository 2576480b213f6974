#include "lumo/se/media/vogg/Clock.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace lumo::se::media::vogg {

namespace {

class SystemClock final : public Clock {
public:
    std::int64_t now() override
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }

    void sleep(std::int64_t ms) override
    {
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
