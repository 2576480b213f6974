/*
 * Tests a screen that waits, fades in, lets its content run and fades out on close, checked frame
 * by frame against exact times. Each test opens a recording subclass at time 0, steps the manager
 * in frames of 25 ms and looks at the root's enabled flag, its alpha and whether anything is
 * drawn. Whether the content runs is seen from an event scheduled on the screen, which arrives
 * only after the content's own time has passed it. Times in the checks are therefore multiples of
 * 25.
 */
#include "game/marl/screens/FadeScreen.h"

#include "game/screen/ShellStage.h"

#include "lumo/event/LUMOEvent.h"
#include "lumo/test/RecordingRender.h"
#include "lumo/vo/VOList.h"
#include "lumo/xml/Attributes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace {

using game::marl::screens::FadeScreen;
using Ids = std::vector<std::int32_t>;

constexpr const char* FILE_NAME = "screen/fade.xml";
constexpr std::int32_t CONTENT_EVENT = 77;

// A fade screen that writes down the engine events that reach it.
class RecordingFade : public FadeScreen {
public:
    using FadeScreen::FadeScreen;

    // Notes the ID before the base class sees the event, so the record does not depend on what the
    // base does with it.
    bool process(const std::shared_ptr<lumo::event::Event>& event) override
    {
        if (event->isLUMOEvent())
            processed.push_back(event->getID());
        return FadeScreen::process(event);
    }
    Ids processed;
};

class FadeScreenTest : public game::screen::test::ShellStage {
protected:
    void SetUp() override
    {
        ShellStage::SetUp();
        // The filled box gives the page something to draw, so an empty render log means the screen
        // itself held the drawing back.
        source->add(FILE_NAME, R"(<list id="page"><rect id="box" aw="10" ah="10" fill="0xFFFF0000"/></list>)");
    }

    // A fade screen with those times (a negative one is left to its default), opened at time 0.
    std::shared_ptr<RecordingFade> openFade(std::int32_t in, std::int32_t delay, std::int32_t out)
    {
        auto parameters = std::make_shared<lumo::xml::Attributes>();
        if (in >= 0)
            parameters->set("screen.fade.in", in);
        if (delay >= 0)
            parameters->set("screen.delay", delay);
        if (out >= 0)
            parameters->set("screen.fade.out", out);
        auto screen = open(std::make_shared<RecordingFade>(FILE_NAME, parameters));
        now = 0;
        manager->updateTo(now);
        return screen;
    }

    // Frames of 25 ms up to the time.
    void runTo(std::int64_t time)
    {
        // Does nothing when the time is already reached, so calls within one test have to go
        // forward in time.
        while (now < time) {
            now += 25;
            manager->updateTo(now);
        }
    }

    static bool drawn(FadeScreen& screen)
    {
        // A new recorder for each call, so the answer is about this moment alone.
        lumo::test::RecordingRender render;
        screen.show(render);
        return !render.log().empty();
    }

    // An event of the content: it reaches the screen only while the content runs.
    static void scheduleContent(FadeScreen& screen, std::int64_t after)
    {
        screen.schedule(after, std::make_shared<lumo::event::LUMOEvent>(screen.shared_from_this(), CONTENT_EVENT));
    }

    // Time of the last frame in milliseconds; openFade puts it back to 0, which lets one test open
    // several screens in turn.
    std::int64_t now = 0;
};

TEST_F(FadeScreenTest, DefaultsFadeInOver200msBeforeTheContentRuns)
{
    auto screen = openFade(-1, -1, -1);
    // Due 50 ms into the content's time, which starts only at 200 when the fade is over. At 250
    // exactly 50 ms have run, which is not yet past, so the event comes with the frame at 275.
    scheduleContent(*screen, 50);
    const auto root = screen->getRoot();
    EXPECT_TRUE(root->enabled()) << "no delay: enabled at once";
    EXPECT_EQ(root->getAlpha(), 0.0f);
    EXPECT_FALSE(drawn(*screen)) << "transparent";

    runTo(100);
    EXPECT_EQ(root->getAlpha(), 0.5f);
    EXPECT_TRUE(drawn(*screen));
    runTo(200);
    EXPECT_EQ(root->getAlpha(), 1.0f);
    EXPECT_TRUE(screen->processed.empty()) << "the content stood still while it faded";
    runTo(250);
    EXPECT_TRUE(screen->processed.empty()) << "the content has run 50 ms, its animators end past their time";
    runTo(275);
    EXPECT_EQ(screen->processed, Ids{CONTENT_EVENT});
}

struct Checkpoint {
    std::int64_t time;
    bool enabled;
    float alpha;
    bool drawn;
};

struct StartCase {
    const char* what;
    std::int32_t in;
    std::int32_t delay;
    std::vector<Checkpoint> checkpoints;
};

TEST_F(FadeScreenTest, DelayKeepsTheRootDisabledAndUndrawn)
{
    // With delay 300 and fade 200 the alpha at 400 is (400 - 300) / 200 = 0.5, and at 300 the root
    // is enabled but still transparent. Without a fade the alpha is 1 from the start, so during
    // the delay only the disabled root keeps the screen from being drawn.
    const StartCase cases[] = {
        {"no fade, no delay: shown from the start", 0, 0, {{0, true, 1.0f, true}}},
        {"delay 300, then a fade of 200",
         200,
         300,
         {{0, false, 0.0f, false},
          {275, false, 0.0f, false},
          {300, true, 0.0f, false},
          {400, true, 0.5f, true},
          {500, true, 1.0f, true}}},
        {"delay 300 without a fade: opaque but undrawn while disabled",
         0,
         300,
         {{0, false, 1.0f, false}, {275, false, 1.0f, false}, {300, true, 1.0f, true}}},
    };
    for (const StartCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto screen = openFade(c.in, c.delay, -1);
        for (const Checkpoint& point : c.checkpoints) {
            SCOPED_TRACE(point.time);
            // The checkpoints must be in rising order, and the one at time 0 looks at the state
            // openFade left.
            runTo(point.time);
            EXPECT_EQ(screen->getRoot()->enabled(), point.enabled);
            EXPECT_EQ(screen->getRoot()->getAlpha(), point.alpha);
            EXPECT_EQ(drawn(*screen), point.drawn);
        }
        manager->clear();
    }
}

TEST_F(FadeScreenTest, WithoutFadeOrDelayTheContentRunsFromTheFirstFrame)
{
    auto screen = openFade(0, 0, -1);
    // The first frame, at 25, is already past the 10 ms; had the default fade of 200 been in
    // force, nothing would arrive yet.
    scheduleContent(*screen, 10);
    runTo(25);
    EXPECT_EQ(screen->processed, Ids{CONTENT_EVENT});
}

TEST_F(FadeScreenTest, CloseIsImmediateWhenNothingShowsOrNoFadeOut)
{
    struct CloseCase {
        const char* what;
        std::int32_t delay;
        std::int32_t out;
        std::int64_t closeAt;
    };
    const CloseCase cases[] = {
        {"during the delay, alpha 0", 300, -1, 100},
        {"fully shown, fade.out 0", 0, 0, 300},
        {"fully shown, fade.out negative", 0, -5, 300},
    };
    for (const CloseCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto screen = openFade(200, c.delay, c.out);
        runTo(c.closeAt);
        EXPECT_TRUE(screen->close());
        EXPECT_TRUE(screen->closed());
        // A closed screen stays in the manager until the next frame, so one more is run before
        // looking.
        runTo(c.closeAt + 25);
        EXPECT_FALSE(manager->contains(screen));
    }
}

TEST_F(FadeScreenTest, CloseWhenShownFreezesTheContentAndFadesOut)
{
    auto screen = openFade(200, 0, 200);
    runTo(300);
    // Scheduled at 300, it would arrive by 375 if the content kept running after the close.
    scheduleContent(*screen, 50);
    const auto root = screen->getRoot();

    // Accepted at once, but the screen counts as closed only when the fade-out is over. Started at
    // 300 and lasting 200, it gives 0.5 at 400 and 0.125 at 475, and ends at 500; the manager lets
    // go of the screen a frame later.
    EXPECT_TRUE(screen->close());
    EXPECT_FALSE(screen->closed());
    runTo(400);
    EXPECT_EQ(root->getAlpha(), 0.5f);
    EXPECT_TRUE(drawn(*screen));
    runTo(475);
    EXPECT_FALSE(root->deleted());
    EXPECT_TRUE(manager->contains(screen));
    runTo(500);
    EXPECT_TRUE(root->deleted()) << "the fade-out ends by deleting the root";
    EXPECT_TRUE(screen->closed());
    runTo(525);
    EXPECT_FALSE(manager->contains(screen));
    EXPECT_TRUE(screen->processed.empty()) << "the content stood still from the close on";
}

TEST_F(FadeScreenTest, CloseDuringTheFadeInFadesOutFromOpaque)
{
    auto screen = openFade(200, 0, 200);
    runTo(100);
    ASSERT_EQ(screen->getRoot()->getAlpha(), 0.5f);
    // The fade-out starts from full alpha, not from the 0.5 reached: 25 ms later it is 1 - 25 /
    // 200 = 0.875, and 75 ms later 0.625. It takes its whole 200 ms, so the screen is closed at
    // 300.
    screen->close();
    runTo(125);
    EXPECT_EQ(screen->getRoot()->getAlpha(), 0.875f);
    runTo(175);
    EXPECT_EQ(screen->getRoot()->getAlpha(), 0.625f) << "the fade-in stopped where it was";
    runTo(300);
    EXPECT_TRUE(screen->closed());
}

} // namespace
