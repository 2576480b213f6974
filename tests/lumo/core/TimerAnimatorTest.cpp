/*
 * Steps an animator by hand in explicit milliseconds and checks what reaches its targets, its
 * parent and the log. A delay puts the clock below zero, and targets hear nothing until it reaches
 * 0; from then on updates hand them a rate, and passing the end gives one last rate of 1, a finish
 * call and the event for the parent. Tables cover the arithmetic of rate, speed and duration,
 * while single tests cover the order of start, stop, restart and finish. The last tests change the
 * target list during a pass and from a second thread.
 */
#include "lumo/core/TimerAnimator.h"

#include "lumo/core/Log.h"
#include "lumo/event/LUMOEvent.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <iostream>
#include <latch>
#include <limits>
#include <memory>
#include <sstream>
#include <thread>
#include <vector>

namespace {

using lumo::core::Animated;
using lumo::core::Animator;
using lumo::core::EventProxy;
using lumo::core::Log;
using lumo::core::TimerAnimator;
using Repeat = Animator::Repeat;
using Direction = Animator::Direction;

// Remembers every rate it was shown and how often it was finished.
struct Recorder : Animated {
    // Kept in call order and compared as a whole in several tests, so a missing or extra call
    // fails just as a wrong value does.
    std::vector<float> rates;
    int finishes = 0;
    void animate(float rate) override { rates.push_back(rate); }
    void finish() override { ++finishes; }
};

// A screen stand-in: counts the events it receives and answers with handled.
struct Receiver : EventProxy {
    std::vector<std::shared_ptr<lumo::event::Event>> received;
    bool handled = true;
    bool dispatch(const std::shared_ptr<lumo::event::Event>& event) override
    {
        received.push_back(event);
        return handled;
    }
};

// An animator of the given length with one recording target.
struct Fixture {
    std::shared_ptr<Recorder> target = std::make_shared<Recorder>();
    std::shared_ptr<TimerAnimator> animator;

    // The animator runs from the start unless told otherwise; tests about an animator that has not
    // been started pass false.
    explicit Fixture(std::int64_t time, bool start = true)
        : animator(std::make_shared<TimerAnimator>(time, std::vector<std::shared_ptr<Animated>>{target}, start))
    {}
};

// One clock reading and the rate it must give. The expected value is what getRate() answers, which
// can differ from what the targets are shown when a run ends.
struct RateCase {
    std::int64_t time;
    std::int32_t repeat;
    std::int32_t direction;
    float t;
    float expected;
    const char* why;
};

// Take REVERSED at t = 1250 with a period of 1000: the clock is 0.25 into period 1, which is odd
// and falls, so the rate is 1 - 0.25 = 0.75. BACKWARD mirrors that result once more, to 1 - 0.75 =
// 0.25. Without a period the rate is 1, or 0 when mirrored.
constexpr RateCase rateCases[] = {
    {1000, Repeat::NONE, Direction::FORWARD, 250, 0.25f, "linear"},
    {1000, Repeat::NONE, Direction::FORWARD, -100, 0.0f, "delay still running: limited to 0"},
    {1000, Repeat::NONE, Direction::FORWARD, 1500, 1.0f, "past the end: limited to 1"},
    {1000, Repeat::NONE, Direction::BACKWARD, 250, 0.75f, "mirrored"},
    {1000, Repeat::CYCLE, Direction::FORWARD, 2500, 0.5f, "third period"},
    {1000, Repeat::CYCLE, Direction::BACKWARD, 2500, 0.5f, "mirror of a half is a half"},
    {1000, Repeat::CYCLE, Direction::FORWARD, 2750, 0.75f, "third period"},
    {1000, Repeat::CYCLE, Direction::BACKWARD, 2750, 0.25f, "mirrored in the third period"},
    {1000, Repeat::REVERSED, Direction::FORWARD, 250, 0.25f, "even period rises"},
    {1000, Repeat::REVERSED, Direction::FORWARD, 1250, 0.75f, "odd period falls"},
    {1000, Repeat::REVERSED, Direction::FORWARD, 2250, 0.25f, "even period rises again"},
    {1000, Repeat::REVERSED, Direction::FORWARD, 3000, 1.0f, "start of an odd period is its top"},
    {1000, Repeat::REVERSED, Direction::BACKWARD, 1250, 0.25f, "falling period mirrored"},
    {0, Repeat::NONE, Direction::FORWARD, 0, 1.0f, "no period: at the end, not 0 * inf"},
    {0, Repeat::CYCLE, Direction::FORWARD, 0, 1.0f, "no period: at the end, not fmod by 0"},
    {0, Repeat::REVERSED, Direction::FORWARD, 500, 1.0f, "no period: at the end, not inf - inf"},
    {0, Repeat::NONE, Direction::BACKWARD, 0, 0.0f, "no period, mirrored end"},
    {-20, Repeat::NONE, Direction::FORWARD, 10, 1.0f, "negative period counts as none"},
};

TEST(TimerAnimator, RateFollowsRepeatModeAndDirection)
{
    for (const auto& c : rateCases) {
        TimerAnimator animator(c.time, c.repeat, c.direction);
        // The clock is set directly and the animator is not updated, so neither start nor finish
        // plays a part. The times in the table are whole numbers, so the cast loses nothing.
        animator.setTime(static_cast<std::int64_t>(c.t));
        EXPECT_FLOAT_EQ(animator.getRate(), c.expected) << c.why << " (t=" << c.t << ")";
    }
}

TEST(TimerAnimator, DelayedRunAnimatesFromZeroAndFinishesOnce)
{
    Fixture f(1000);
    // The delay moves the clock to -500. Steps 1 to 4 leave it at -400 to -100, and step 5 brings
    // it to exactly 0, which already counts as running.
    f.animator->setDelay(500);
    std::vector<float> expected;
    for (int step = 1; step <= 16; ++step) {
        f.animator->update(100);
        if (step < 5) {
            EXPECT_TRUE(f.target->rates.empty()) << "delay running at step " << step;
        }
    }
    // Steps 5..15 show t = 0..1000; step 16 passes the end and shows the final state once more.
    for (int k = 0; k <= 10; ++k)
        expected.push_back(static_cast<float>(k * 100) * (1.0f / 1000.0f));
    // At step 16 the clock is at 1100, beyond the period, and the target gets the end value
    // instead of 1.1.
    expected.push_back(1.0f);
    // Must stop the test on a mismatch, because the loop below indexes both vectors by the
    // expected length.
    ASSERT_EQ(f.target->rates.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_FLOAT_EQ(f.target->rates[i], expected[i]) << i;
    EXPECT_EQ(f.target->finishes, 1);
    EXPECT_TRUE(f.animator->finished());
    EXPECT_FALSE(f.animator->started());

    f.animator->update(100);
    EXPECT_EQ(f.target->rates.size(), expected.size()) << "a finished animator is inert";
    EXPECT_EQ(f.target->finishes, 1);
}

// getRate() would give 0 at the end of a BACKWARD run, yet the closing call to the targets passes
// 1 whatever the direction. Code that relies on the final rate has to allow for this.
TEST(TimerAnimator, BackwardFinishStillShowsRateOne)
{
    Fixture f(100);
    f.animator->setDirection(Direction::BACKWARD);
    // A single step of 150 jumps over the whole period of 100, so the closing call is the only one
    // recorded.
    f.animator->update(150);
    EXPECT_EQ(f.target->rates, std::vector<float>{1.0f});
}

TEST(TimerAnimator, LoopCountEndsCycling)
{
    Fixture f(1000);
    // Setting a loop count also switches the repeat mode to CYCLE. Three loops of 1000 end at
    // 3000, and the end has to be passed, not just reached: 3000 still runs and 3001 finishes.
    f.animator->loop(3);
    EXPECT_EQ(f.animator->getRepeat(), Repeat::CYCLE);
    f.animator->update(3000);
    EXPECT_FALSE(f.animator->finished()) << "t = 3000 has not passed the third loop";
    EXPECT_EQ(f.target->finishes, 0);
    f.animator->update(1);
    EXPECT_TRUE(f.animator->finished());
    EXPECT_EQ(f.target->finishes, 1);
}

TEST(TimerAnimator, EndlessCycleNeverFinishesByItself)
{
    Fixture f(1000);
    // No loop count is set here, so 50 full periods go by without an end; such an animator runs
    // until something else stops it.
    f.animator->setRepeat(Repeat::REVERSED);
    for (int i = 0; i < 50; ++i)
        f.animator->update(1000);
    EXPECT_FALSE(f.animator->finished());
    EXPECT_EQ(f.target->finishes, 0);
}

// The speed asked for, the speed the animator then reports and the clock it reaches. Accepted
// values lie between 0 and 1, and the other inputs in the table, NaN included, end up as 1.
struct SpeedCase {
    float speed;
    float expectedSpeed;
    std::int64_t expectedTime; // after one step of 100 ms
};

const SpeedCase speedCases[] = {
    {2.0f, 1.0f, 100}, // faster than normal is refused
    {0.5f, 0.5f, 50},
    {1.0f, 1.0f, 100},
    {0.0f, 0.0f, 0},    // frozen
    {-3.0f, 1.0f, 100}, // negative means normal
    {std::numeric_limits<float>::quiet_NaN(), 1.0f, 100},
};

TEST(TimerAnimator, SpeedScalesTheAdvance)
{
    for (const auto& c : speedCases) {
        Fixture f(1000);
        f.animator->setSpeed(c.speed);
        EXPECT_FLOAT_EQ(f.animator->getSpeed(), c.expectedSpeed) << c.speed;
        // The step is multiplied by the speed before it is added: 100 ms at 0.5 moves the clock by
        // 50, and at 0 it stays where it is.
        f.animator->update(100);
        EXPECT_EQ(f.animator->getTime(), c.expectedTime) << c.speed;
    }
}

// The clock is rescaled as t * to / from, so 400 of 1000 becomes 800 of 2000. With 1 of 3 going to
// 2 the result is 0.67, cut to 0.
struct MaxTimeCase {
    std::int64_t from;
    std::int64_t t;
    std::int64_t to;
    std::int64_t expectedTime;
};

constexpr MaxTimeCase maxTimeCases[] = {
    {1000, 400, 2000, 800},
    {1000, 333, 500, 166},    // 166.5 truncated to whole milliseconds
    {1000, -300, 2000, -600}, // the delay stretches too
    {3, 1, 2, 0},
    {1000, 400, 0, 0},
};

TEST(TimerAnimator, SetMaxTimeKeepsTheRate)
{
    for (const auto& c : maxTimeCases) {
        TimerAnimator animator(c.from);
        // The clock has to be set before the duration changes, because setMaxTime() rescales the
        // time it finds; the other way round there would be nothing to scale.
        animator.setTime(c.t);
        animator.setMaxTime(c.to);
        EXPECT_EQ(animator.getTime(), c.expectedTime) << c.from << " -> " << c.to;
        EXPECT_EQ(animator.getLoopTime(), c.to);
    }
}

// A zero duration once gave an infinite 1 / maxt and NaN rates that reached the targets.
TEST(TimerAnimator, ZeroDurationFinishesAtFirstUpdateWithoutNaN)
{
    for (const std::int32_t repeat : {Repeat::NONE, Repeat::CYCLE, Repeat::REVERSED}) {
        // Left stopped so that the state before the first run can be checked. Clock and duration
        // are both 0 then, so finished() must tell a completed run from a clock that merely stands
        // at its end; a plain Timer with the same values already counts as finished.
        Fixture f(0, false);
        f.animator->setRepeat(repeat);
        EXPECT_FALSE(f.animator->finished()) << "not yet run: an owner list must not drop it";
        f.animator->start();
        // Even a step of 0 ms is enough, since there is no period left to pass. CYCLE and REVERSED
        // end here too, although with a real period and no loop count they would go on.
        f.animator->update(0);
        EXPECT_TRUE(f.animator->finished()) << repeat;
        EXPECT_EQ(f.target->rates, std::vector<float>{1.0f}) << repeat;
        EXPECT_EQ(f.target->finishes, 1);
    }
}

// The clock goes from -200 to -100 and then to 0. Reaching 0 finishes a run without a duration,
// while a run with one has to go past its end.
TEST(TimerAnimator, ZeroDurationWaitsForTheDelay)
{
    Fixture f(0);
    f.animator->setDelay(200);
    f.animator->update(100);
    EXPECT_FALSE(f.animator->finished());
    EXPECT_TRUE(f.target->rates.empty());
    f.animator->update(100);
    EXPECT_TRUE(f.animator->finished());
    EXPECT_EQ(f.target->rates, std::vector<float>{1.0f});
}

TEST(TimerAnimator, ShorteningToZeroWhileRunningEndsCleanly)
{
    Fixture f(1000);
    f.animator->setRepeat(Repeat::CYCLE);
    f.animator->update(400);
    // The clock of 400 is rescaled to 0 along with the duration, and the cycling that would
    // otherwise go on ends at the next update.
    f.animator->setMaxTime(0);
    f.animator->update(16);
    EXPECT_TRUE(f.animator->finished());
    for (const float rate : f.target->rates)
        EXPECT_FALSE(std::isnan(rate));
    EXPECT_FLOAT_EQ(f.target->rates.back(), 1.0f);
}

// Only the update between start() and stop() counts: the clock stays at 100 and the target is
// called once. Stopping neither rewinds the clock nor finishes the run.
TEST(TimerAnimator, StoppedAnimatorDoesNotAdvance)
{
    Fixture f(1000, false);
    f.animator->update(100);
    EXPECT_EQ(f.animator->getTime(), 0);
    f.animator->start();
    f.animator->update(100);
    f.animator->stop();
    f.animator->update(100);
    EXPECT_EQ(f.animator->getTime(), 100);
    EXPECT_EQ(f.target->rates.size(), 1u);
}

TEST(TimerAnimator, RestartRunsAgainFromTheDelay)
{
    Fixture f(100);
    f.animator->setDelay(50);
    // From -50 a step of 200 leads to 150, past the period of 100, so the first run is over before
    // the restart.
    f.animator->update(200);
    ASSERT_TRUE(f.animator->finished());
    f.animator->restart();
    EXPECT_FALSE(f.animator->finished());
    EXPECT_EQ(f.animator->getTime(), -50);
    // restart() both rewinds to the delay and sets the animator going, since no start() follows.
    // The step leads from -50 to 50, half of the period.
    f.animator->update(100);
    EXPECT_FLOAT_EQ(f.target->rates.back(), 0.5f);
}

// With parent and event both set, the only reason for finish() to refuse is that no run was ever
// begun. It returns false and leaves targets and parent alone.
TEST(TimerAnimator, FinishOfNeverStartedAnimatorDoesNothing)
{
    Fixture f(1000, false);
    const auto receiver = std::make_shared<Receiver>();
    f.animator->setParent(receiver);
    f.animator->setEvent(std::make_shared<lumo::event::LUMOEvent>(f.animator, 7));
    EXPECT_FALSE(f.animator->finish());
    EXPECT_FALSE(f.animator->finished());
    EXPECT_TRUE(f.target->rates.empty());
    EXPECT_EQ(f.target->finishes, 0);
    EXPECT_TRUE(receiver->received.empty());
}

TEST(TimerAnimator, FinishEventReachesTheParentOnce)
{
    Fixture f(100);
    const auto receiver = std::make_shared<Receiver>();
    const auto event = std::make_shared<lumo::event::LUMOEvent>(f.animator, 7);
    f.animator->setParent(receiver);
    f.animator->setEvent(event);
    // The second step reaches 120 and ends the run of 100. The three updates after it must not
    // send the event again.
    for (int i = 0; i < 5; ++i)
        f.animator->update(60);
    ASSERT_EQ(receiver->received.size(), 1u);
    EXPECT_EQ(receiver->received[0], event);
    EXPECT_EQ(event->getSource(), f.animator);
}

TEST(Animator, FireEventNeedsEventAndLiveParent)
{
    // Describes what is attached, what the parent answers, what fireEvent() must return and how
    // many events a living parent has seen.
    struct Case {
        bool withEvent;
        bool withParent;
        bool parentAlive;
        bool handled;
        bool expected;
        std::size_t dispatched;
    };
    constexpr Case cases[] = {
        {true, true, true, true, true, 1},   {true, true, true, false, false, 1}, // the parent's answer is passed on
        {false, true, true, true, false, 0}, {true, false, false, true, false, 0},
        {true, true, false, true, false, 0}, // the screen is gone: the animator does not keep it alive
    };
    for (const auto& c : cases) {
        const auto animator = std::make_shared<TimerAnimator>(100);
        auto receiver = std::make_shared<Receiver>();
        receiver->handled = c.handled;
        if (c.withEvent)
            animator->setEvent(std::make_shared<lumo::event::LUMOEvent>(animator, 1));
        if (c.withParent)
            animator->setParent(receiver);
        // Taken before the receiver may be dropped, so that the test can look at it later without
        // keeping it alive itself.
        const std::weak_ptr<Receiver> watch = receiver;
        // Comes after setParent() so that the animator has known a parent that then goes away; a
        // strong reference inside the animator would still deliver the event.
        if (!c.parentAlive)
            receiver.reset();
        EXPECT_EQ(animator->fireEvent(), c.expected);
        // Where the receiver is gone there is no count to compare, and the return value above is
        // the whole check.
        if (const auto alive = watch.lock()) {
            EXPECT_EQ(alive->received.size(), c.dispatched);
        }
    }
}

TEST(Animator, NullTaskIsLoggedAndLeftOut)
{
    const auto stream = std::make_shared<std::ostringstream>();
    Log::setStream(stream);
    // The null in the constructor's list and the one passed to addTask() must be treated alike:
    // one log entry each, and the two real targets stay.
    TimerAnimator animator(100, {std::make_shared<Recorder>(), nullptr, std::make_shared<Recorder>()}, false);
    animator.addTask(nullptr);
    // Puts standard output back before the checks. The deleter does nothing because std::cout is a
    // static object that the shared pointer must not delete.
    Log::setStream(Log::Stream(&std::cout, [](std::ostream*) {}));

    EXPECT_EQ(animator.getTasks().size(), 2);
    std::istringstream lines(stream->str());
    int entries = 0;
    int traceLines = 0;
    for (std::string line; std::getline(lines, line);) {
        // The entry is matched as a whole line, so its wording is part of what is tested. Of the
        // stack trace only the presence of some lines is required, as its depth may vary.
        if (line == "[E] : TimerAnimator : RuntimeException : null task adding")
            ++entries;
        else if (line.rfind("\tat ", 0) == 0)
            ++traceLines;
    }
    EXPECT_EQ(entries, 2);
    EXPECT_GT(traceLines, 0);
}

TEST(Animator, TargetAddedWhileAnimatingIsReachedInTheSamePass)
{
    TimerAnimator animator(100);
    const auto late = std::make_shared<Recorder>();
    struct Adder : Animated {
        // A plain pointer suffices, because the animator is a local object that outlives the pass
        // in which it is used.
        TimerAnimator* owner;
        std::shared_ptr<Animated> late;
        void animate(float) override
        {
            // The exchange empties the member as it hands the target over, so a further call would
            // not add it twice.
            if (late)
                owner->addTask(std::exchange(late, nullptr));
        }
        void finish() override {}
    };
    auto adder = std::make_shared<Adder>();
    adder->owner = &animator;
    adder->late = late;
    animator.addTask(adder);
    // Called directly, without clock or start. The pass must notice that the list grows while it
    // is being walked, or the new target would miss this rate.
    animator.updateTasks(0.5f);
    EXPECT_EQ(late->rates, std::vector<float>{0.5f});
}

TEST(AnimatorThreads, TargetsAddedFromAnotherThreadAreAllDriven)
{
    // Long enough, and cycling as well, that the roughly 200 ms of frames below cannot end the run
    // and cut the targets off.
    auto animator = std::make_shared<TimerAnimator>(1000000);
    animator->setRepeat(Repeat::CYCLE);
    animator->start();
    constexpr int added = 200;
    struct Counter : Animated {
        std::atomic<int> calls{0};
        void animate(float) override { ++calls; }
        void finish() override {}
    };
    std::vector<std::shared_ptr<Counter>> counters;
    for (int i = 0; i < added; ++i)
        counters.push_back(std::make_shared<Counter>());
    std::latch start(2); // the targets arrive while the frames run
    std::thread adder([&] {
        start.arrive_and_wait();
        // Neither thread takes a lock here, so the animator itself has to cope with addTask()
        // running alongside update().
        for (const auto& counter : counters)
            animator->addTask(counter);
    });
    start.arrive_and_wait();
    for (int frame = 0; frame < 200; ++frame)
        animator->update(1);
    adder.join();
    // Targets may have arrived after the last frame of the loop. One more frame after the join
    // reaches them, which makes at least one call per counter certain.
    animator->update(1);
    EXPECT_EQ(animator->getTasks().size(), added);
    for (const auto& counter : counters)
        EXPECT_GE(counter->calls.load(), 1);
}

} // namespace
