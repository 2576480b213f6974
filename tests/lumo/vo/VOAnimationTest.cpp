/*
 * Checks frame animations and the animator that drives several of them from one timer. A single
 * animation turns elapsed time into a frame by itself when it has a time setting; without one it
 * keeps its frame until something outside moves it. The animator's children are of that second
 * kind: its timer's progress picks their frames, and passing the end finishes them and sends one
 * event to the parent. Time advances solely through update calls, so no test depends on a real
 * clock.
 */
#include "lumo/vo/VOAnimation.h"

#include "lumo/core/Animator.h"
#include "lumo/core/EventHandler.h"
#include "lumo/core/TimerAnimator.h"
#include "lumo/engine/DataRes.h"
#include "lumo/event/LUMOEvent.h"
#include "lumo/image/FramedImage.h"
#include "lumo/test/AttributeList.h"
#include "lumo/test/InstalledSource.h"
#include "lumo/test/MemoryImage.h"
#include "lumo/test/RecordingRender.h"
#include "lumo/vo/VOAnimationList.h"
#include "lumo/xml/Attributes.h"
#include "lumo/xml/VOFactory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using lumo::core::Animator;
using lumo::engine::DataRes;
using lumo::image::FramedImage;
using lumo::test::attributes;
using Pairs = lumo::test::AttributePairs;
using lumo::test::MemoryImage;
using lumo::vo::VOAnimation;
using lumo::vo::VOAnimationList;
using lumo::xml::Attributes;

namespace {

// Stands in for a screen: counts the engine events that reach it by id.
class EventCounter : public lumo::core::Object, public lumo::core::EventHandler {
public:
    // Both entry points end in process, so an event is recorded once whichever way it arrives, and
    // true reports it as taken.
    bool dispatch(const std::shared_ptr<lumo::event::Event>& event) override { return process(event); }
    bool process(const std::shared_ptr<lumo::event::Event>& event) override
    {
        ids.push_back(event->getID());
        return true;
    }
    // Kept in order of arrival, so a test can tell a repeated event from a single one.
    std::vector<std::int32_t> ids;
};

// "strip8.png" holds 8 frames of 10 × 10 in a row, "strip4.png" 4 and "strip3.png" 3.
class VOAnimationTest : public testing::Test {
protected:
    lumo::test::InstalledSource source;
    std::shared_ptr<DataRes> res = std::make_shared<DataRes>();

    void SetUp() override
    {
        // The widths are the frame count times 10, which lets the "cols" setting cut each strip
        // into 10 × 10 frames.
        source->addImage("strip8.png", MemoryImage::create(80, 10, "strip8"));
        source->addImage("strip4.png", MemoryImage::create(40, 10, "strip4"));
        source->addImage("strip3.png", MemoryImage::create(30, 10, "strip3"));
        // The animator's child definitions name the class "animation", so that name must be
        // registered before an animator is initialised.
        lumo::xml::VOFactory::add<VOAnimation>("animation");
        lumo::xml::VOFactory::add<VOAnimationList>("animator");
    }

    // Made as the element registry makes it: initialised twice.
    std::shared_ptr<VOAnimation> animation(Pairs pairs)
    {
        auto a = attributes(pairs);
        auto made = std::make_shared<VOAnimation>();
        made->init(a, res);
        made->init(a, res);
        return made;
    }

    // Each case runs a fresh animation to the elapsed time in one step.
    std::int32_t frameAt(Pairs pairs, std::int64_t elapsed)
    {
        // A new object is needed for each question because update adds to the time already run;
        // reusing one would sum up the cases.
        auto made = animation(pairs);
        made->update(elapsed);
        return made->getFrame();
    }
};

struct FrameCase {
    std::int64_t elapsed;
    std::int32_t frame;
};

// 800 ms over 8 frames is 100 ms a frame, and a frame begins exactly on its boundary: 100 ms
// already shows frame 1. After 1650 ms two cycles are done and 50 ms remain, which is frame 0.
TEST_F(VOAnimationTest, EqualFramesLoopOverTheCycle)
{
    constexpr FrameCase cases[] = {
        {0, 0},   {99, 0},   {100, 1}, {199, 1}, {450, 4}, {700, 7}, {799, 7}, {800, 0}, // the loop starts again
        {900, 1}, {1650, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(frameAt({{"src", "strip8.png"}, {"cols", "8"}, {"time", "800"}}, c.elapsed), c.frame)
            << c.elapsed << " ms";
}

// Here a frame still holds at its own end, unlike with equal frames: 100 ms shows frame 0 and 101
// ms frame 1. The cycle itself restarts exactly at 500, so 601 ms counts as 101 and gives frame 1.
// The last time is written as 0x64, which is 100, to cover hexadecimal input.
TEST_F(VOAnimationTest, PerFrameTimesAreRunningSums)
{
    // 100 300 100: up to 100 ms frame 0, above 100 up to 400 frame 1, above 400 frame 2; the cycle is 500.
    constexpr FrameCase cases[] = {
        {50, 0}, {100, 0}, {101, 1}, {400, 1}, {401, 2}, {499, 2}, {500, 0}, {601, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(frameAt({{"src", "strip3.png"}, {"cols", "3"}, {"time", "100 300 0x64"}}, c.elapsed), c.frame)
            << c.elapsed << " ms";

    // With a list of times getTime gives their sum, the length of the whole cycle.
    auto made = animation({{"src", "strip3.png"}, {"cols", "3"}, {"time", "100 300 100"}});
    EXPECT_EQ(made->getTime(), 500.0f);
}

TEST_F(VOAnimationTest, DelayHoldsTheFrame)
{
    // The four steps of 50 ms use up 200 of the 250 ms delay and the set frame 2 stays. The fifth
    // ends the delay, and the cycle begins at frame 0 rather than going on from 2. One frame lasts
    // 1000 / 4 = 250 ms, so the next update lands on frame 1.
    auto made = animation({{"src", "strip4.png"}, {"cols", "4"}, {"time", "1000"}, {"delay", "250"}, {"frame", "2"}});
    for (int i = 0; i < 4; ++i) {
        made->update(50);
        EXPECT_EQ(made->getFrame(), 2) << "after " << (i + 1) * 50 << " ms";
    }
    made->update(50); // the delay is over: the cycle starts at 0
    EXPECT_EQ(made->getFrame(), 0);
    made->update(250);
    EXPECT_EQ(made->getFrame(), 1);
}

TEST_F(VOAnimationTest, SettingsAndOutsideControl)
{
    // A rate of 1 is held to the last frame, 7, instead of giving 8. Reading the rate back gives
    // the current frame over the count, 7 / 8, so it need not equal the value that was set.
    auto last = animation({{"src", "strip8.png"}, {"cols", "8"}, {"frame.rate", "1"}, {"ax", "5"}});
    EXPECT_EQ(last->getFrame(), 7);
    EXPECT_EQ(last->getBounds().width, 10);
    EXPECT_EQ(last->getFramesCount(), 8);
    EXPECT_FLOAT_EQ(last->getFrameRate(), 7.0f / 8.0f);

    // Without a time it does not run by itself; finish stops a running one, reset starts it again.
    last->update(500);
    EXPECT_EQ(last->getFrame(), 7);
    auto running = animation({{"src", "strip8.png"}, {"cols", "8"}, {"time", "800"}, {"autokill", "false"}});
    EXPECT_FALSE(running->autokill());
    running->update(300);
    // Finishing freezes the frame reached at 300 ms, which is 3: the next update returns true and
    // its 200 ms move nothing.
    running->finish();
    EXPECT_TRUE(running->update(200));
    EXPECT_EQ(running->getFrame(), 3);
    // Reset also drops the time already run: 200 ms later the frame is 2, where keeping the old
    // 300 ms would give 5.
    running->reset();
    EXPECT_FALSE(running->finished());
    EXPECT_EQ(running->getFrame(), 0);
    running->update(200);
    EXPECT_EQ(running->getFrame(), 2);

    // One entry that is not a number makes init throw, even though the 800 before it is valid.
    EXPECT_THROW(animation({{"time", "800 x"}}), lumo::core::NumberFormatException);
}

TEST_F(VOAnimationTest, WithoutFramesNothingIsDrawnOrHit)
{
    // The settings name no source, so there are no frames, but the size is given: the point (1, 1)
    // lies inside the object and is still no hit. The rate has to be 0 here, with no frame count
    // to divide by.
    auto empty = animation({{"time", "100"}, {"aw", "10"}, {"ah", "10"}});
    lumo::test::RecordingRender render;
    empty->draw(render, 0, 0);
    EXPECT_TRUE(render.log().empty());
    EXPECT_FALSE(empty->hitAlpha(1, 1, 0));
    EXPECT_EQ(empty->getFrameRate(), 0.0f);
    empty->update(50);
    EXPECT_EQ(empty->getFrame(), 0);
}

TEST_F(VOAnimationTest, DrawsAndHitsTheCurrentFrame)
{
    // Two frames of 10 × 10 share this sheet, each with one visible pixel at a different place, so
    // a hit tells which frame was tested. Sheet pixel (15, 6) is (5, 6) in frame 1 and, with the
    // object at (100, 50), lies at (105, 56).
    auto sheet = MemoryImage::create(20, 10, "sheet");
    sheet->setRGB(3, 4, static_cast<std::int32_t>(0x80FFFFFF));  // frame 0 only
    sheet->setRGB(15, 6, static_cast<std::int32_t>(0xFF000000)); // frame 1 at (5, 6)
    VOAnimation anim(std::make_shared<FramedImage>(sheet, 2, 1), 100, 50, 0);
    lumo::test::RecordingRender render;
    anim.setFrame(1);
    anim.draw(render, 100, 50);
    // The source rectangle starts at x = 10, the second column of the sheet; frame 0 would start
    // at 0.
    EXPECT_NE(render.logText().find("drawImage sheet (0,0)-(10,10) <- (10,0)-(20,10)"), std::string::npos)
        << render.logText();

    EXPECT_TRUE(anim.hitAlpha(105, 56, 0x7F));
    EXPECT_FALSE(anim.hitAlpha(103, 54, 0x7F)); // frame 0's pixel does not count
    EXPECT_TRUE(anim.hitAlpha(100, 50, 10, 10, 0x7F));
    anim.setFrame(0);
    // The pixel's alpha is 0x80, so it passes 0x7F and fails against 0x80 on the next line.
    EXPECT_TRUE(anim.hitAlpha(103, 54, 0x7F));
    EXPECT_FALSE(anim.hitAlpha(103, 54, 0x80));     // the alpha must be above the threshold
    EXPECT_FALSE(anim.hitAlpha(104, 50, 10, 4, 0)); // rows 0..3 hold nothing
}

// --- the animator ---

class VOAnimationListTest : public VOAnimationTest {
protected:
    std::shared_ptr<EventCounter> screen = std::make_shared<EventCounter>();

    // An animator over an 8-frame and a 4-frame animation, neither running by itself.
    std::shared_ptr<VOAnimationList> animator(Pairs pairs)
    {
        auto a = attributes(pairs);
        a->addChild(attributes({{"class", "animation"}, {"id", "eight"}, {"src", "strip8.png"}, {"cols", "8"}}));
        a->addChild(attributes({{"class", "animation"}, {"id", "four"}, {"src", "strip4.png"}, {"cols", "4"}}));
        auto made = std::make_shared<VOAnimationList>();
        // The second init must find the two children again by their ids; making them anew would
        // leave four in the list.
        made->init(a, res);
        made->init(a, res);
        // The parent is given as a plain pointer, so the fixture's member has to keep the screen
        // alive while the animator can send events.
        made->setParent(screen.get());
        return made;
    }

    static std::shared_ptr<VOAnimation> child(VOAnimationList& list, const char* name)
    {
        // Gives null when the name is unknown or belongs to another type, and callers use the
        // result without a check, so the name must be one of the ids set in animator.
        return std::dynamic_pointer_cast<VOAnimation>(list.getByName(name));
    }
};

TEST_F(VOAnimationListTest, ChildrenFollowOneProgressAndTheEventGoesOutOnce)
{
    auto list = animator({{"time", "2000"}, {"event.id", "5"}});
    ASSERT_EQ(list->size(), 2);
    ASSERT_EQ(list->getTasks().size(), 1); // a second init replaced the first timer
    auto eight = child(*list, "eight");
    auto four = child(*list, "four");

    struct Step {
        std::int64_t dt;
        std::int32_t eight;
        std::int32_t four;
    };
    // The frame is the progress times the child's own count, rounded down: 500 of 2000 ms is 0.25,
    // giving frame 2 of 8 and 1 of 4. At 1999 ms the progress is still below 1, so both show their
    // last frame and no event is out yet.
    constexpr Step steps[] = {{0, 0, 0}, {500, 2, 1}, {500, 4, 2}, {999, 7, 3}};
    std::int64_t elapsed = 0;
    for (const auto& s : steps) {
        list->update(s.dt);
        elapsed += s.dt;
        EXPECT_EQ(eight->getFrame(), s.eight) << elapsed << " ms";
        EXPECT_EQ(four->getFrame(), s.four) << elapsed << " ms";
    }
    EXPECT_TRUE(screen->ids.empty());

    list->update(2); // past the end
    EXPECT_EQ(screen->ids, std::vector<std::int32_t>{5});
    EXPECT_TRUE(eight->finished());
    EXPECT_EQ(eight->getFrame(), 7);
    EXPECT_EQ(four->getFrame(), 3);
    // These updates come after the end: the event must not be sent again, and the finished
    // children leave the list. The local pointers keep the two animations alive beyond that.
    for (int i = 0; i < 5; ++i)
        list->update(500);
    EXPECT_EQ(screen->ids, std::vector<std::int32_t>{5});
    EXPECT_EQ(list->size(), 0); // finished animations with autokill leave
}

// The times in frames count from the start of the case. finishedAfter is the first millisecond at
// which the event is expected, one past all loops: 2 × 800 + 1 = 1601.
struct ModeCase {
    const char* name;
    std::int32_t mode;
    std::int32_t loops;
    // The frame of the 8-frame child after each elapsed time (cumulative), on an 800 ms timer.
    std::vector<std::pair<std::int64_t, std::int32_t>> frames;
    std::int64_t finishedAfter;
};

// At 950 ms the second loop is 150 ms in. CYCLE starts over and shows frame 1, while REVERSED runs
// backwards: 1 - 150 / 800 = 0.8125, times 8 is 6.5, so frame 6.
TEST_F(VOAnimationListTest, RepeatModesTable)
{
    const ModeCase cases[] = {
        {"NONE", Animator::Repeat::NONE, 1, {{150, 1}, {750, 7}, {800, 7}}, 801},
        {"CYCLE x2", Animator::Repeat::CYCLE, 2, {{150, 1}, {750, 7}, {950, 1}, {1550, 7}}, 1601},
        {"REVERSED x2", Animator::Repeat::REVERSED, 2, {{150, 1}, {750, 7}, {950, 6}, {1550, 0}}, 1601},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The screen is shared by the cases, so the ids of the one before must go first.
        screen->ids.clear();
        auto list = animator({{"time", "800"}, {"event.id", "9"}});
        // The mode is set on the timer itself after init and before the first update, replacing
        // what the settings gave.
        list->getTimer()->loop(c.mode, c.loops);
        auto eight = child(*list, "eight");
        std::int64_t now = 0;
        for (const auto& [at, frame] : c.frames) {
            // The table holds total times while update takes a step, hence the difference to the
            // last one.
            list->update(at - now);
            now = at;
            EXPECT_EQ(eight->getFrame(), frame) << at << " ms";
            EXPECT_TRUE(screen->ids.empty()) << at << " ms";
        }
        // This stops one millisecond short, at 800 or 1600 ms, where nothing may be sent yet. The
        // next millisecond sends the event, and the further 1000 ms must not repeat it.
        list->update(c.finishedAfter - 1 - now);
        EXPECT_TRUE(screen->ids.empty());
        list->update(1);
        list->update(1000);
        EXPECT_EQ(screen->ids, std::vector<std::int32_t>{9});
        // This holds for REVERSED too, although its second loop had run back to frame 0.
        EXPECT_EQ(eight->getFrame(), 7); // finishing shows the end
    }
}

TEST_F(VOAnimationListTest, TimerSettings)
{
    // "loops" (default 1) always ends as CYCLE: "repeat" 3 alone plays once.
    auto once = animator({{"time", "1000"}, {"repeat", "3"}, {"event.id", "1"}});
    EXPECT_EQ(once->getTimer()->getRepeat(), Animator::Repeat::CYCLE);
    // One millisecond past a single pass is enough for the event, which shows that the 3 in
    // "repeat" did not ask for more passes.
    once->update(1001);
    EXPECT_EQ(screen->ids, std::vector<std::int32_t>{1});

    // A stopped timer holds the children until something starts it; "pos" sets the progress.
    auto held = animator({{"time", "1000"}, {"started", "false"}, {"pos", "0"}, {"delay", "100"}});
    // Time passing while the timer is stopped must not count towards the delay either. After start
    // the first 100 ms go to the delay, and the next 500 of 1000 ms give progress 0.5, frame 4 of
    // 8.
    held->update(500);
    EXPECT_FALSE(held->getTimer()->started());
    EXPECT_EQ(child(*held, "eight")->getFrame(), 0);
    held->getTimer()->start();
    held->update(100); // the delay
    held->update(500);
    EXPECT_EQ(child(*held, "eight")->getFrame(), 4);

    // Without "time" there is no timer; without "event.id" no event.
    auto plain = animator({});
    EXPECT_EQ(plain->getTimer(), nullptr);
    EXPECT_EQ(plain->getEvent(), nullptr);
    // Finishing has to cope with a missing timer and event. The one id still recorded is the one
    // sent by the first animator of this test.
    plain->finish();
    EXPECT_EQ(screen->ids.size(), 1u);
}

} // namespace
