/*
 * Advances a millisecond clock and switches it off once the period is reached. The clock is not
 * cut back to the period, so the rate can end above 1.
 */
#include "lumo/core/Timer.h"

#include "lumo/util/Numeric.h"

namespace lumo::core {

Timer::Timer(std::int64_t time, std::int64_t maxTime, bool start) : startedFlag(start), t(time), maxt(maxTime) {}

float Timer::getRate() const
{
    // Without a period the quotient would be infinite or NaN (0 / 0).
    if (maxt <= 0)
        return 1.0f;
    return static_cast<float>(t) / static_cast<float>(maxt);
}

void Timer::setRate(float rate)
{
    const float base = static_cast<float>(maxt > 0 ? maxt : t);
    // With maxt 200, a rate of 0.25 gives 50.
    t = util::Numeric::toLong(rate * base);
}

bool Timer::update(std::int64_t dt)
{
    if (startedFlag) {
        t = util::Numeric::wrapAdd(t, dt);
        if (finished())
            stop();
    }
    return finished();
}

} // namespace lumo::core
