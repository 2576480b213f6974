/*
 * Checks a plain millisecond clock with a maximum, first by reading its state and then by
 * advancing and setting it. Only a started timer advances, and it stops itself in the update that
 * reaches the maximum. A maximum of 0 or less means there is no period, which changes both what
 * the rate is and how setting a rate works.
 */
#include "lumo/core/Timer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using lumo::core::Timer;

struct StateCase {
    std::int64_t t;
    std::int64_t maxt;
    bool finished;
    float rate;
};

// Unlike the animator's rate, this one is not limited: 1500 of 1000 gives 1.5.
constexpr StateCase stateCases[] = {
    {0, 1000, false, 0.0f},   {250, 1000, false, 0.25f}, {1000, 1000, true, 1.0f},
    {1500, 1000, true, 1.5f}, {0, 0, true, 1.0f}, // no period: finished and at its end, not 0 / 0
    {30, -1, true, 1.0f},
};

TEST(Timer, FinishedAndRateFollowTheClock)
{
    for (const auto& c : stateCases) {
        const Timer timer(c.t, c.maxt, false);
        EXPECT_EQ(timer.finished(), c.finished) << c.t << "/" << c.maxt;
        EXPECT_FLOAT_EQ(timer.getRate(), c.rate) << c.t << "/" << c.maxt;
    }
}

TEST(Timer, UpdateAdvancesWhileStartedAndStopsAtTheEnd)
{
    Timer timer(250, true);
    EXPECT_FALSE(timer.update(100));
    EXPECT_TRUE(timer.started());
    EXPECT_FALSE(timer.update(100));
    EXPECT_TRUE(timer.update(100));
    // The overshoot is kept: three steps of 100 against 250 leave 300, not 250.
    EXPECT_EQ(timer.getTime(), 300);
    EXPECT_FALSE(timer.started());
    timer.update(100);
    EXPECT_EQ(timer.getTime(), 300) << "stopped at the end";

    Timer idle(250, false);
    idle.update(100);
    EXPECT_EQ(idle.getTime(), 0);
}

TEST(Timer, OnlyStartFlagGivesAnAlreadyFinishedTimer)
{
    // A lone bool is the start flag, not a duration, so the maximum stays at -1 and the first
    // update already reports the end.
    Timer timer(true);
    EXPECT_EQ(timer.getMaxTime(), -1);
    EXPECT_TRUE(timer.autokill());
    EXPECT_TRUE(timer.update(10));
    EXPECT_FALSE(timer.started());
}

TEST(Timer, SetRateUsesThePeriodOrElseTheClock)
{
    struct Case {
        std::int64_t t;
        std::int64_t maxt;
        float rate;
        std::int64_t expected;
    };
    const Case cases[] = {
        {0, 1000, 0.25f, 250},
        {0, 1000, 0.3333f, 333}, // truncated to whole milliseconds
        {400, 0, 0.5f, 200},     // without a period the clock itself is scaled
        {400, -1, 2.0f, 800},
        {0, 1000, std::numeric_limits<float>::quiet_NaN(), 0},
        {0, 1000, std::numeric_limits<float>::infinity(), std::numeric_limits<std::int64_t>::max()},
    };
    for (const auto& c : cases) {
        Timer timer(c.t, c.maxt, false);
        // With a period the clock becomes rate * maxt, whatever it was before; without one it
        // becomes t * rate, as in 400 * 0.5 = 200. NaN gives 0 and infinity the largest value
        // instead of an undefined conversion.
        timer.setRate(c.rate);
        EXPECT_EQ(timer.getTime(), c.expected) << c.rate;
    }
}

} // namespace
