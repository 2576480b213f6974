/*
 * Drives an "animationext" element through frames of chosen length and checks which image of its
 * strip shows. Most tests use a strip of three with either one hold time per image ("times") or
 * one total time shared equally ("time"). The targets given to runTo count from the opening of the
 * screen, while frame adds a single step to the clock. The tests also cover the loop limit,
 * autokill, a held start, a delay, a moved clock and a repeated init.
 */
#include "game/effects/VOAnimationExt.h"

#include "AnimatedObjectStage.h"

#include "lumo/test/AttributeList.h"
#include "lumo/test/MemoryImage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using game::effects::VOAnimationExt;

class VOAnimationExtTest : public game::effects::test::AnimatedObjectStage {
protected:
    // The strip is cut into three columns, so frame numbers run from 0 to 2. The result must be
    // checked for null before use.
    std::shared_ptr<VOAnimationExt> openAnimation(const std::string& attributes)
    {
        openWith(R"(<animationext id="a" src="strip3.png" cols="3" )" + attributes + "/>");
        return find<VOAnimationExt>("a");
    }
};

// A clock time in milliseconds and the frame expected to show at it.
struct FrameCase {
    std::int64_t at;
    std::int32_t frame;
};

TEST_F(VOAnimationExtTest, EachFrameHoldsForItsOwnTime)
{
    struct Case {
        const char* times;
        std::vector<FrameCase> frames;
    };
    const Case cases[] = {
        // The middle frame stays three times as long; a time on a boundary belongs to the frame ending there.
        {"100 300 100", {{100, 0}, {101, 1}, {400, 1}, {401, 2}, {499, 2}, {500, 0}}},
        {"0x64 0x64", {{100, 0}, {101, 1}}},
    };
    for (const Case& c : cases) {
        for (const FrameCase& f : c.frames) {
            // Each time gets a fresh animation, so one step of that length puts the clock exactly
            // on it from zero.
            auto animation = openAnimation(std::string("times=\"") + c.times + "\"");
            ASSERT_NE(animation, nullptr);
            frame(f.at);
            EXPECT_EQ(animation->getFrame(), f.frame) << c.times << " at " << f.at << " ms";
        }
    }
    auto animation = openAnimation(R"(times="100 300 100")");
    ASSERT_NE(animation, nullptr);
    // The total is the sum of the holds: 100 + 300 + 100.
    EXPECT_EQ(animation->getTime(), 500.0f);
}

TEST_F(VOAnimationExtTest, EveryFrameOfALongSetShowsForItsTime)
{
    // Frame k of n is frame k of the set: no frame lost to a rounding of k / n.
    struct Case {
        std::int32_t frames;
        std::int64_t at;
        std::int32_t frame;
    };
    // At 10 ms a frame, 135 ms falls in the middle of frame 13, which holds from 130 to 140 ms.
    // The times avoid the boundaries, so only a wrong frame number can fail the check.
    constexpr Case cases[] = {{22, 135, 13}, {41, 15, 1}, {12, 85, 8}};
    for (const Case& c : cases) {
        const std::string name = "strip" + std::to_string(c.frames) + ".png";
        // One pixel per frame is enough, as the width must only divide into that many columns.
        source->addImage(name, lumo::test::MemoryImage::create(c.frames, 1));
        std::string times = "10";
        for (std::int32_t i = 1; i < c.frames; ++i)
            times += " 10";
        openWith(R"(<animationext id="a" src=")" + name + R"(" cols=")" + std::to_string(c.frames) + R"(" times=")" +
                 times + R"("/>)");
        auto animation = find<VOAnimationExt>("a");
        ASSERT_NE(animation, nullptr);
        frame(c.at);
        EXPECT_EQ(animation->getFrame(), c.frame) << c.frames << " frames at " << c.at << " ms";
    }
}

TEST_F(VOAnimationExtTest, LoopsEndOnTheLastFrameAndTheAnimationStays)
{
    auto animation = openAnimation(R"(times="100 300 100" loops="1" visible="false")");
    ASSERT_NE(animation, nullptr);
    // 400 ms is the end of the middle frame's hold, and a boundary belongs to the frame ending
    // there.
    runTo(400, 100);
    EXPECT_EQ(animation->getFrame(), 1);
    EXPECT_FALSE(animation->finished());
    // 500 ms completes the only loop. An endless animation would show frame 0 here, but this one
    // stays on frame 2 and is finished.
    frame(100);
    EXPECT_EQ(animation->getFrame(), 2);
    EXPECT_TRUE(animation->finished());
    runTo(1000, 100);
    EXPECT_EQ(animation->getFrame(), 2);
    EXPECT_TRUE(animation->visible());
    EXPECT_EQ(screen->getByName("a"), animation) << "not dropped by its container";

    // With "autokill" the container lets it go once it has finished.
    auto killed = openAnimation(R"(times="100 300 100" loops="1" autokill="true")");
    ASSERT_NE(killed, nullptr);
    runTo(600, 100);
    EXPECT_EQ(screen->getByName("a"), nullptr);
}

TEST_F(VOAnimationExtTest, NotStartedItNeitherMovesNorShowsItself)
{
    auto animation = openAnimation(R"(time="300" started="false" visible="false" frame="2")");
    ASSERT_NE(animation, nullptr);
    runTo(500, 100);
    EXPECT_EQ(animation->getFrame(), 2);
    EXPECT_FALSE(animation->visible());
    // The 500 ms before the start do not count. With 300 ms for three frames each holds for 100
    // ms, so 150 ms after the start frame 1 shows.
    animation->start();
    frame(150);
    EXPECT_EQ(animation->getFrame(), 1) << "the clock runs from where it stood";
    EXPECT_TRUE(animation->visible());
}

TEST_F(VOAnimationExtTest, ADelayHoldsTheFirstFrame)
{
    auto animation = openAnimation(R"(time="300" delay="200" visible="false" frame="2")");
    ASSERT_NE(animation, nullptr);
    frame(100);
    EXPECT_EQ(animation->getFrame(), 2);
    EXPECT_FALSE(animation->visible());
    // The delay runs out in this frame, which replaces the preset frame 2 by frame 0 and shows the
    // animation.
    frame(100);
    EXPECT_EQ(animation->getFrame(), 0);
    EXPECT_TRUE(animation->visible());
}

TEST_F(VOAnimationExtTest, SetCurTimeMovesTheClock)
{
    auto animation = openAnimation(R"(times="100 300 100" loops="7")");
    ASSERT_NE(animation, nullptr);
    runTo(300, 100);
    EXPECT_EQ(animation->getFrame(), 1);
    // Seven cycles of 500 ms end at 3500 ms, so the jump lands on the start of the last one.
    animation->setCurTime(3000);
    frame(50);
    EXPECT_EQ(animation->getFrame(), 0) << "3050 ms: 50 ms into the seventh cycle";
    EXPECT_FALSE(animation->finished());
    // Continues the stage's time, not the animation's: from 350 to 750 ms, which takes the
    // animation from 3050 to 3450 ms.
    runTo(750, 100);
    EXPECT_FALSE(animation->finished()) << "3450 ms";
    frame(100);
    EXPECT_TRUE(animation->finished()) << "seven cycles are through at 3550 ms";
    EXPECT_EQ(animation->getFrame(), 2);
}

TEST_F(VOAnimationExtTest, ASecondInitKeepsTheSettings)
{
    auto animation = openAnimation(R"(times="100 300 100" delay="200" loops="1")");
    ASSERT_NE(animation, nullptr);
    animation->init(lumo::test::attributes({{"id", "a"},
                                            {"src", "strip3.png"},
                                            {"cols", "3"},
                                            {"times", "100 300 100"},
                                            {"delay", "200"},
                                            {"loops", "1"}}),
                    screen->getDataRes());
    // Hold times appended to those of the first init would make this 1000.
    EXPECT_EQ(animation->getTime(), 500.0f);
    EXPECT_FALSE(animation->autokill());
    frame(200);
    EXPECT_EQ(animation->getFrame(), 0);
    // The delay was used up by the frame before, so the clock is at 101 ms, just past the first
    // hold.
    frame(101);
    EXPECT_EQ(animation->getFrame(), 1);
}

} // namespace
