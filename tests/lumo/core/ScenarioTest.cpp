/*
 * Checks how a Scenario plays its steps one after another. Recorders stand in for the animated
 * objects and note each rate and finish they receive, while the tests feed in time through
 * update() and read back the current step, the clock and whether the scenario has finished. Steps
 * are added first, then start() is called; without it, updates have no effect.
 */
#include "lumo/core/Scenario.h"

#include "lumo/core/Exceptions.h"
#include "lumo/core/Log.h"

#include <gtest/gtest.h>

#include <iostream>
#include <memory>
#include <sstream>
#include <vector>

namespace {

using lumo::core::Animated;
using lumo::core::Animator;
using lumo::core::Scenario;

struct Recorder : Animated {
    std::vector<float> rates;
    int finishes = 0;
    void animate(float rate) override { rates.push_back(rate); }
    void finish() override { ++finishes; }
};

// Two steps of 100 ms each.
struct ScenarioSteps : ::testing::Test {
    std::shared_ptr<Recorder> a = std::make_shared<Recorder>();
    std::shared_ptr<Recorder> b = std::make_shared<Recorder>();

    std::shared_ptr<Scenario> make(std::int32_t direction)
    {
        auto scenario = std::make_shared<Scenario>(Animator::Repeat::NONE, direction);
        scenario->setMaxTime(100);
        scenario->addTask(0, a);
        scenario->addTask(0, b);
        scenario->start();
        return scenario;
    }
};

TEST_F(ScenarioSteps, ForwardPlaysEachStepInTurn)
{
    const auto scenario = make(Animator::Direction::FORWARD);
    scenario->update(50);
    // 50 + 60 = 110 passes the 100 ms of the step, so the rate stops at 1.0 and the step finishes.
    // The 10 ms left over are not passed on to the next step.
    scenario->update(60); // past the first step's end
    EXPECT_EQ(a->rates, (std::vector<float>{0.5f, 1.0f}));
    EXPECT_EQ(a->finishes, 1);
    EXPECT_EQ(scenario->getTask(), 1);
    EXPECT_FALSE(scenario->finished());
    EXPECT_EQ(scenario->getTime(), 0) << "the clock restarts for the next step";

    scenario->update(50);
    // The update that ends the last step returns true.
    EXPECT_TRUE(scenario->update(60));
    EXPECT_EQ(b->rates, (std::vector<float>{0.5f, 1.0f}));
    EXPECT_EQ(b->finishes, 1);
    EXPECT_TRUE(scenario->finished());
    EXPECT_EQ(a->rates.size(), 2u) << "only the current step is driven";
}

TEST_F(ScenarioSteps, BackwardFromTheFirstStepEndsAfterIt)
{
    const auto scenario = make(Animator::Direction::BACKWARD);
    scenario->update(50);
    EXPECT_FLOAT_EQ(a->rates.back(), 0.5f);
    scenario->update(60);
    // Playing starts at step 0 in this direction too, so the step after it is -1 and b is never
    // reached.
    EXPECT_EQ(scenario->getTask(), -1);
    EXPECT_TRUE(scenario->finished());
    EXPECT_TRUE(b->rates.empty());
}

TEST_F(ScenarioSteps, NothingHappensUntilStarted)
{
    auto scenario = std::make_shared<Scenario>(Animator::Repeat::NONE, Animator::Direction::FORWARD);
    scenario->addTask(0, a);
    // No period is set, so a started scenario would finish its step in this very update; the empty
    // list is due to the missing start().
    scenario->update(50);
    EXPECT_TRUE(a->rates.empty());
    EXPECT_FALSE(scenario->finished());
}

TEST(Scenario, WithoutAPeriodEachUpdateEndsAStep)
{
    Scenario scenario(Animator::Repeat::NONE, Animator::Direction::FORWARD);
    const auto a = std::make_shared<Recorder>();
    const auto b = std::make_shared<Recorder>();
    scenario.addTask(0, a);
    // The 500 does not hold the step back: with no period set, the second update of 16 still ends
    // it at rate 1.0.
    scenario.addTask(500, b);
    scenario.start();
    scenario.update(16);
    scenario.update(16);
    EXPECT_EQ(a->rates, std::vector<float>{1.0f});
    EXPECT_EQ(b->rates, std::vector<float>{1.0f});
    EXPECT_TRUE(scenario.finished());
}

TEST(Scenario, AbsentStepIsLoggedAndLeftOut)
{
    const auto stream = std::make_shared<std::ostringstream>();
    lumo::core::Log::setStream(stream);
    Scenario scenario(Animator::Repeat::NONE, Animator::Direction::FORWARD);
    scenario.addTask(0, nullptr);
    // Put back before the checks, as Log is shared by the whole process and this test has no
    // fixture to restore it.
    lumo::core::Log::setStream(lumo::core::Log::Stream(&std::cout, [](std::ostream*) {}));
    EXPECT_EQ(scenario.getTasks().size(), 0);
    EXPECT_NE(stream->str().find("[E] : Scenario : RuntimeException : null task adding\n"), std::string::npos);
    // Built directly, a step without a target throws, whereas addTask above logs the error and
    // goes on.
    EXPECT_THROW(Scenario::Task(0, nullptr), lumo::core::NullPointerException);
}

} // namespace
