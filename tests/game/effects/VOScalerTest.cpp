/*
 * Steps "scaler" elements through frames of fixed length and compares their scale with a sawtooth
 * that climbs from "from" to "to" and then drops back. Most tests pulse from 1 to 1.2 in 1000 ms,
 * so each 100 ms adds 0.02. They cover the loop limit, a delay, a held start, a time that is not
 * positive and two calls the class refuses.
 */
#include "game/effects/VOScaler.h"

#include "AnimatedObjectStage.h"

#include "lumo/core/Exceptions.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

using game::effects::VOScaler;

class VOScalerTest : public game::effects::test::AnimatedObjectStage {
protected:
    // The given attributes are added to the fixed ones, so they must not repeat "from", "to" or
    // "time".
    std::shared_ptr<VOScaler> openScaler(const std::string& attributes)
    {
        openWith(R"(<scaler id="s" src="box.png" from="1" to="1.2" time="1000" )" + attributes + "/>");
        return find<VOScaler>("s");
    }
};

// The scale and finished state expected at a time counted from the opening of the screen.
struct ScaleCase {
    std::int64_t at;
    float scale;
    bool finished;
};

TEST_F(VOScalerTest, EachCycleIsASawtoothFromFromToTo)
{
    auto scaler = openScaler(R"(loops="2")");
    ASSERT_NE(scaler, nullptr);
    // The 1.1 at 1500 ms is the same as at 500 ms, as both are halfway through a cycle.
    constexpr ScaleCase cases[] = {
        {100, 1.02f, false}, {500, 1.1f, false},
        {900, 1.18f, false}, {1000, 1.0f, false}, // back to from as the second cycle begins
        {1500, 1.1f, false},
    };
    for (const ScaleCase& c : cases) {
        runTo(c.at, 100);
        EXPECT_FLOAT_EQ(scaler->getScale().x, c.scale) << c.at << " ms";
        EXPECT_FLOAT_EQ(scaler->getScale().y, c.scale) << c.at << " ms";
        EXPECT_EQ(scaler->isFinished(), c.finished) << c.at << " ms";
    }
}

TEST_F(VOScalerTest, AfterItsLoopsItStaysWhereTheLastFrameLeftIt)
{
    auto scaler = openScaler(R"(loops="2")");
    ASSERT_NE(scaler, nullptr);
    // At 1800 ms the second cycle is at 800 ms: 1 + 0.2 · 0.8 = 1.16. Frames of 300 ms step over
    // the end at 2000 ms, and the frame at 2100 ms still sets the scale for 100 ms into a cycle,
    // 1.02, before the scaler rests there.
    constexpr ScaleCase cases[] = {
        {1800, 1.16f, false},
        {2100, 1.02f, true}, // the second cycle is through: no snap to "to"
        {3000, 1.02f, true},
    };
    for (const ScaleCase& c : cases) {
        runTo(c.at, 300);
        EXPECT_FLOAT_EQ(scaler->getScale().x, c.scale) << c.at << " ms";
        EXPECT_EQ(scaler->isFinished(), c.finished) << c.at << " ms";
    }
}

TEST_F(VOScalerTest, DelayAndStartedFalseHoldThePulse)
{
    struct Case {
        const char* attributes;
        float at200;
        float at300;
    };
    // A delay starts the pulse even with started="false"; without a delay that setting holds it
    // for good. The last 100 ms frame therefore gives 1.02 in the first two cases and 1 in the
    // third.
    constexpr Case cases[] = {
        {R"(delay="200")", 1.0f, 1.02f}, // the frame the delay runs out in only starts it
        {R"(delay="200" started="false")", 1.0f, 1.02f},
        {R"(started="false")", 1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        auto scaler = openScaler(c.attributes);
        ASSERT_NE(scaler, nullptr);
        runTo(200, 100);
        EXPECT_FLOAT_EQ(scaler->getScale().x, c.at200) << c.attributes;
        frame(100);
        EXPECT_FLOAT_EQ(scaler->getScale().x, c.at300) << c.attributes;
    }
}

TEST_F(VOScalerTest, ANonPositiveTimeIsReportedAndTheScalerStaysIdle)
{
    for (const char* time : {"0", "-5"}) {
        log.clear();
        openWith(std::string(R"(<scaler id="s" src="box.png" from="1" to="2" time=")") + time + R"("/>)");
        auto scaler = find<VOScaler>("s");
        ASSERT_NE(scaler, nullptr);
        runTo(500, 100);
        // With "to" at 2, any progress in these 500 ms would show clearly.
        EXPECT_EQ(scaler->getScale().x, 1.0f) << time;
        EXPECT_FALSE(scaler->isFinished()) << time;
        const auto lines = complaints();
        ASSERT_FALSE(lines.empty()) << time;
        EXPECT_NE(lines.front().find("time"), std::string::npos) << lines.front();
    }
}

TEST_F(VOScalerTest, FinishAndSetCurTimeAreNotSupported)
{
    auto scaler = openScaler("");
    ASSERT_NE(scaler, nullptr);
    // The first pass tries finish, the second setCurTime. The failure line is reached only if the
    // call returns normally, and as it is not fatal both calls are tried.
    for (int call = 0; call < 2; ++call) {
        try {
            if (call == 0)
                scaler->finish();
            else
                scaler->setCurTime(3000);
            ADD_FAILURE() << "call " << call << " did not throw";
        } catch (const lumo::core::UnsupportedOperationException& e) {
            EXPECT_STREQ(e.what(), "Not supported yet.") << "call " << call;
        }
    }
    // The refused calls leave the scaler running: 100 ms give 1 + 0.2 · 0.1.
    frame(100);
    EXPECT_FLOAT_EQ(scaler->getScale().x, 1.02f) << "the pulse runs on as before";
}

} // namespace
