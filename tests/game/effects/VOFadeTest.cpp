/*
 * Runs "fader" elements through frames of fixed length and compares their alpha with the straight
 * line between "from" and "to". The tests cover the exact end value, a restart, a delay, a held
 * start and a clock set past the end. The times given to runTo count from the opening of the
 * screen, so successive targets continue one run.
 */
#include "game/effects/VOFade.h"

#include "AnimatedObjectStage.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

using game::effects::VOFade;

class VOFadeTest : public game::effects::test::AnimatedObjectStage {};

TEST_F(VOFadeTest, AlphaRunsLinearlyAndEndsExactlyOnTo)
{
    openWith(R"(<fader id="f" from="0" to="1" time="1000"><image id="in" src="box.png"/></fader>)");
    auto fade = find<VOFade>("f");
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(fade->getAlpha(), 0.0f) << "init puts the alpha on from";
    struct Case {
        std::int64_t at;
        float alpha;
        bool finished;
    };
    // The fade is complete at 1000 ms but counts as finished only once a frame goes beyond that.
    constexpr Case cases[] = {
        {250, 0.25f, false}, {500, 0.5f, false}, {1000, 1.0f, false}, // on the end, not past it
        {1050, 1.0f, true},  {2000, 1.0f, true},
    };
    for (const Case& c : cases) {
        runTo(c.at, 50);
        EXPECT_EQ(fade->getAlpha(), c.alpha) << c.at << " ms";
        EXPECT_EQ(fade->isFinished(), c.finished) << c.at << " ms";
    }

    // A start fades again from the beginning.
    fade->start();
    frame(50);
    // The clock is back at zero, so 50 of 1000 ms give 0.05.
    EXPECT_EQ(fade->getAlpha(), 0.05f);
    EXPECT_FALSE(fade->isFinished());
}

TEST_F(VOFadeTest, DelayHoldsTheChildrenAndItsLastFrameOnlyShowsTheFader)
{
    // The inner fader stands for any child that moves when it is updated.
    openWith(R"(<fader id="f" from="0.2" to="1" time="1000" delay="500" visible="false">
                  <fader id="inner" from="0" to="1" time="1000"/></fader>)");
    auto fade = find<VOFade>("f");
    auto inner = find<VOFade>("inner");
    ASSERT_NE(fade, nullptr);
    ASSERT_NE(inner, nullptr);
    // Four frames make 400 of the 500 ms, so the fader must still be hidden and its child still at
    // zero.
    for (int i = 1; i <= 4; ++i) {
        frame(100);
        EXPECT_FALSE(fade->visible()) << "frame " << i;
        EXPECT_EQ(fade->getAlpha(), 0.2f) << "frame " << i;
        EXPECT_EQ(inner->getAlpha(), 0.0f) << "frame " << i;
    }
    frame(100);
    EXPECT_TRUE(fade->visible()) << "the fifth frame ends the delay";
    EXPECT_EQ(fade->getAlpha(), 0.2f);
    EXPECT_EQ(inner->getAlpha(), 0.0f) << "nor are the children updated in it";
    frame(100);
    // 100 ms into the fade: 0.2 + 0.8 · 0.1 = 0.28. The inner fader is at 0.1 because this is the
    // first frame that reaches it.
    EXPECT_FLOAT_EQ(fade->getAlpha(), 0.28f);
    EXPECT_FLOAT_EQ(inner->getAlpha(), 0.1f);
}

TEST_F(VOFadeTest, WithoutDelayStartedFalseWaitsForStart)
{
    openWith(R"(<fader id="f" from="0" to="1" time="1000" started="false"/>)");
    auto fade = find<VOFade>("f");
    ASSERT_NE(fade, nullptr);
    runTo(300, 100);
    EXPECT_EQ(fade->getAlpha(), 0.0f);
    fade->start();
    // The 300 ms spent waiting are not counted: only this frame's 100 ms are.
    frame(100);
    EXPECT_FLOAT_EQ(fade->getAlpha(), 0.1f);
}

TEST_F(VOFadeTest, SetCurTimePastTheEndFinishesOnTheNextFrame)
{
    openWith(R"(<fader id="f" from="0" to="0.75" time="1000" delay="500"/>)");
    auto fade = find<VOFade>("f");
    ASSERT_NE(fade, nullptr);
    // This skips the delay as well as the fade. The next frame ends on "to", which is 0.75 here so
    // that it cannot be mistaken for full opacity.
    fade->setCurTime(3000);
    frame(16);
    EXPECT_EQ(fade->getAlpha(), 0.75f);
    EXPECT_TRUE(fade->isFinished());
}

} // namespace
