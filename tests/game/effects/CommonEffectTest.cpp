/*
 * Checks the timeline effect from the outside: each test writes a screen file with one effect
 * element and a box, runs frames of chosen lengths through the screen manager, and compares the
 * box's position, alignment, scale, alpha or visibility with values worked out from the elapsed
 * time. Expected values follow from the sum of the frames, so a frame count and its length belong
 * together when either is changed. Other tests cover start and finish, faulty attributes and
 * repeated initialisation, partly through the captured log.
 */
#include "game/effects/CommonEffect.h"

#include "EffectStage.h"

#include "lumo/test/RecordingRender.h"
#include "lumo/xml/Attributes.h"
#include "lumo/xml/VOFactory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using game::effects::CommonEffect;
using Frames = std::vector<std::int64_t>;

// Appends to its own copy of before, so those frames run first: repeat(100, 9, {30}) is one frame
// of 30 ms and nine of 100 ms, 930 ms in all.
Frames repeat(std::int64_t dt, int count, Frames before = {})
{
    before.insert(before.end(), static_cast<std::size_t>(count), dt);
    return before;
}

// Opens a screen with one effect, "fx", acting on "box", and adds queries on what is drawn and
// logged.
class CommonEffectTest : public game::effects::test::EffectStage {
protected:
    // The attributes are pasted into the element's tag as text. The result is null when the screen
    // has no "fx" of this class, as after a failed initialisation.
    std::shared_ptr<CommonEffect> openEffect(const std::string& attributes, const std::string& box = BOX)
    {
        openWith(R"(<commoneffect id="fx" objects="box" )" + attributes + "/>", box);
        return as<CommonEffect>("fx");
    }

    // Any filled rectangle counts, which is enough while the box is the only element here with a
    // fill.
    bool drawsBox()
    {
        lumo::test::RecordingRender render;
        manager->show(render);
        const auto& lines = render.log();
        return std::any_of(lines.begin(), lines.end(), [](const std::string& l) { return l.starts_with("fillRect"); });
    }

    bool warned(const std::string& text) const
    {
        const std::vector<std::string> found = complaints();
        return std::any_of(found.begin(), found.end(),
                           [&](const std::string& l) { return l.find(text) != std::string::npos; });
    }
};

// One row of the path test: the frames to run and where the box must stand after the last of them.
struct PathCase {
    const char* label;
    const char* attributes;
    Frames frames;
    std::int32_t x;
    std::int32_t y;
    bool gone; // the effect has deleted itself
};

// One cycle lasts 1000 ms: 100 along x in the first half, then 50 along y in the second.
const char* const TWO = R"(loops="1" times="500 500" shifts="100:0:0 0:50:0")";
const char* const TWO_FOREVER = R"(loops="-1" times="500 500" shifts="100:0:0 0:50:0")";

// Shifts are applied in proportion to the time spent in a segment. In the delay row, 500 ms of
// frames less the 300 ms delay leave 200 of 500 ms, so x is 100 × 200 / 500 = 40. The row with two
// loops ends at (100, 50) and not at (200, 100), because the second cycle starts from the box's
// original place.
const PathCase pathCases[] = {
    // However the frames fall, the last cycle lands on the end of the last segment.
    {"short frames, then one past the end", TWO, {16, 33, 100, 1200}, 100, 50, true},
    {"100 ms frames", TWO, repeat(100, 10), 100, 50, true},
    {"one frame past everything", TWO, {5000}, 100, 50, true},
    {"two cycles in one frame", R"(loops="2" times="500 500" shifts="100:0:0 0:50:0")", {600, 2000}, 100, 50, true},
    // A looping effect puts the box back at the start of every cycle before the first segment moves it again.
    {"end of the first segment", TWO_FOREVER, repeat(100, 5), 100, 0, false},
    {"a new cycle begins", TWO_FOREVER, repeat(100, 10), 0, 0, false},
    {"into the second cycle", TWO_FOREVER, repeat(100, 11), 20, 0, false},
    // A 100 ms frame jumps over the 50 ms segment: it is applied in full all the same.
    {"a skipped segment", R"(loops="1" times="500 50 500" shifts="100:0:0 0:50:0 0:0:0")", repeat(100, 11), 100, 50,
     true},
    // The new cycle starts at t 850 and the frame at 930 lands in segment 1: the start values, segment 0 in full,
    // then 80 − 50 = 30 ms of segment 1.
    {"a new cycle landing past segment 0", R"(loops="-1" times="50 400 400" shifts="0:50:0 400:0:0 -400:-50:0")",
     repeat(100, 9, {30}), 30, 50, false},
    {"a delay", R"(loops="1" delay="300" times="500 500" shifts="100:0:0 0:50:0")", repeat(100, 5), 40, 0, false},
};

TEST_F(CommonEffectTest, ObjectsFollowTheShiftsHoweverTheFramesFall)
{
    for (const PathCase& c : pathCases) {
        // Holding the pointer keeps the effect alive after it has left the screen, so its parent
        // can still be asked for.
        const auto fx = openEffect(c.attributes);
        ASSERT_NE(fx, nullptr) << c.label;
        frames(c.frames);
        const auto box = object("box");
        EXPECT_EQ(box->x, c.x) << c.label;
        EXPECT_EQ(box->y, c.y) << c.label;
        EXPECT_EQ(fx->getParent() == nullptr, c.gone) << c.label;
        // The parent is checked straight after the last frame, but the lookup by name only after
        // one more.
        frames(100);
        EXPECT_EQ(object("fx") == nullptr, c.gone) << c.label << ": a deleted effect leaves the screen";
    }
}

TEST_F(CommonEffectTest, TypesEaseTheRate)
{
    // An alignment track of 1 shows the rate itself: the box's alignment starts at 0.
    struct Case {
        const char* types;
        float rate;
    };
    // Half-way through the segment, "s" gives the sine of 45° and "q" gives 1 minus that. The
    // letter "x" gives the same rate as the linear "l".
    const Case cases[] = {{"s", 0.70710677f}, {"q", 0.29289323f}, {"l", 0.5f}, {"x", 0.5f}};
    for (const Case& c : cases) {
        openEffect(std::string(R"(times="1000" aligns="1:0" types=")") + c.types + "\"");
        frames(500);
        EXPECT_EQ(object("box")->getAlign().x, c.rate) << c.types;
    }
    // Letters missing at the end of "types" are linear.
    openEffect(R"(times="500 500" aligns="0:0 1:0" types="s")");
    // 800 ms is 300 of 500 ms into the second segment, hence 0.6; the curve of "s" would give
    // about 0.81 there.
    frames(100, 8);
    EXPECT_FLOAT_EQ(object("box")->getAlign().x, 0.6f);
}

// The box starts at alpha 1, so the first segment's +0.5 has no room. Clamping only the final sum
// would give 1 + 0.5 − 0.5 = 1 instead of the 0.5 expected at the end.
TEST_F(CommonEffectTest, AlphaIsClampedAtEveryStep)
{
    openEffect(R"(loops="1" times="500 500" alphas="0.5 -0.5")");
    frames(100, 5);
    EXPECT_EQ(object("box")->getAlpha(), 1.0f) << "the excess over 1 is lost";
    frames(100, 5);
    EXPECT_FLOAT_EQ(object("box")->getAlpha(), 0.5f);
}

TEST_F(CommonEffectTest, EveryTrackReturnsToItsStartValueInANewCycle)
{
    openEffect(R"(times="500" aligns="0.5:0.5" angles="1" scales="1" alphas="-0.5" shifts="10:20:0")");
    // 400 of 500 ms have passed, so the scale is 1 + 0.8 = 1.8. This shows that the track had
    // moved before its return is checked.
    frames(100, 4);
    const auto box = object("box");
    EXPECT_FLOAT_EQ(box->getScale().x, 1.8f);
    frames(100, 6); // t 1000: the second cycle begins
    EXPECT_EQ(box->x, 0);
    EXPECT_EQ(box->y, 0);
    EXPECT_EQ(box->getAlign().x, 0.0f);
    EXPECT_EQ(box->getScale().x, 1.0f);
    EXPECT_EQ(box->getScale().y, 1.0f);
    EXPECT_EQ(box->getAlpha(), 1.0f);
}

TEST_F(CommonEffectTest, AnEffectNotStartedWaitsForStart)
{
    const auto fx = openEffect(R"(started="false" times="500 500" shifts="100:0:0 0:50:0")",
                               R"(<rect id="box" aw="10" ah="10" fill="0xFF00FF00" visible="false"/>)");
    // These 2000 ms would cover two whole cycles, yet they do not count: the 100 ms after start()
    // give x = 100 × 100 / 500 = 20.
    frames(100, 20);
    const auto box = object("box");
    EXPECT_EQ(box->x, 0);
    EXPECT_FALSE(box->visible());
    EXPECT_FALSE(drawsBox());
    fx->start();
    frames(100);
    EXPECT_TRUE(box->visible());
    EXPECT_EQ(box->x, 20);
    EXPECT_TRUE(drawsBox());
}

TEST_F(CommonEffectTest, FinishAppliesEverythingOnlyWhenTheEffectNeverRan)
{
    const std::string hidden = R"(<rect id="box" aw="10" ah="10" fill="0xFF00FF00" visible="false"/>)";
    auto fx = openEffect(TWO, hidden);
    // No frame has run yet, so finish() itself shows the hidden box and applies both segments.
    fx->finish();
    auto box = object("box");
    EXPECT_TRUE(box->visible());
    EXPECT_EQ(box->x, 100);
    EXPECT_EQ(box->y, 50);
    EXPECT_TRUE(fx->isFinished());
    EXPECT_EQ(fx->getParent(), nullptr) << "autokill";

    // Finished at t 250: the box stays half-way through the first segment.
    fx = openEffect(TWO);
    // 250 of the first 500 ms give x = 50. The 300 ms after finish() must add nothing.
    frames(50, 5);
    fx->finish();
    frames(100, 3);
    box = object("box");
    EXPECT_EQ(box->x, 50);
    EXPECT_EQ(box->y, 0);

    fx = openEffect(std::string(TWO) + R"( autokill.objects="true" autokill="false")");
    frames(100);
    // The box is fetched before finish() so that the test can see it lose its parent, while
    // autokill="false" keeps the effect on the screen.
    box = object("box");
    fx->finish();
    EXPECT_EQ(box->getParent(), nullptr);
    EXPECT_NE(fx->getParent(), nullptr);
    frames(100);
    EXPECT_EQ(object("box"), nullptr);
}

TEST_F(CommonEffectTest, StartAgainRunsFromTheBeginning)
{
    // autokill="false" is needed here: an effect that ends would otherwise delete itself, and the
    // restarted one would get no frames.
    const auto fx = openEffect(R"(loops="1" autokill="false" times="500 500" shifts="100:0:0 0:50:0")");
    frames(100, 12);
    ASSERT_TRUE(fx->isFinished());
    fx->start();
    // The first run left the box at (100, 50). Another 300 of 500 ms add 60 along x, and the
    // second segment has not begun.
    frames(100, 3);
    EXPECT_EQ(object("box")->x, 160) << "segments add to the state the box had";
    EXPECT_EQ(object("box")->y, 50);
}

TEST_F(CommonEffectTest, SetCurTimeChangesNothing)
{
    const auto fx = openEffect(TWO);
    frames(100, 2);
    // 3000 is past the 1000 ms end, so a jump in time would finish the effect. Instead the three
    // frames alone count: 300 of 500 ms give x = 60.
    fx->setCurTime(3000);
    frames(100);
    EXPECT_EQ(object("box")->x, 60);
    EXPECT_FALSE(fx->isFinished());
}

TEST_F(CommonEffectTest, AMissingObjectIsReportedAndTheOthersMove)
{
    // The missing name stands last in the list, and the box ahead of it must still travel the full
    // 100 in 500 ms.
    openWith(R"(<commoneffect id="fx" objects="box ghost" loops="1" times="500" shifts="100:0:0"/>)");
    frames(100, 5);
    EXPECT_TRUE(warned("OBJECT NOT FOUND : ghost"));
    EXPECT_EQ(object("box")->x, 100);
}

TEST_F(CommonEffectTest, TimelinesThatCannotRunAreReportedAndStayIdle)
{
    struct Case {
        const char* attributes;
        const char* named; // the attribute the warning names
    };
    // A track needs one entry for each entry of "times". The times must also be present, with a
    // total above 0 and no negative entry: -500 and 1000 add up to 500 and are still refused.
    const Case cases[] = {
        {R"(times="500 500" shifts="100:0:0")", "'shifts'"},
        {R"(times="500 500" alphas="0.5")", "'alphas'"},
        {R"(times="500 500" shifts="1 2" scales="1")", "'scales'"},
        {R"(shifts="100:0:0")", "'times'"},
        {R"(times="" shifts="100:0:0")", "'times'"},
        {R"(times="0 0" shifts="100:0:0 0:50:0")", "'times'"},
        {R"(times="-500 1000" shifts="100:0:0 0:50:0")", "'times'"},
    };
    for (const Case& c : cases) {
        log.clear();
        // The box starts hidden, so an effect that wrongly ran would show itself through
        // visibility even if the position stayed the same.
        const auto fx = openEffect(std::string(c.attributes) + R"( loops="1")",
                                   R"(<rect id="box" aw="10" ah="10" visible="false"/>)");
        ASSERT_NE(fx, nullptr) << c.attributes;
        EXPECT_TRUE(warned(c.named)) << c.attributes;
        frames(100, 30);
        EXPECT_EQ(object("box")->x, 0) << c.attributes;
        EXPECT_FALSE(object("box")->visible()) << c.attributes;
        EXPECT_FALSE(fx->isFinished()) << c.attributes;
        // finish() still ends and removes an idle effect, but must not apply the shifts as it does
        // for a valid one that never ran.
        fx->finish();
        EXPECT_TRUE(fx->isFinished()) << c.attributes;
        EXPECT_EQ(fx->getParent(), nullptr) << c.attributes;
        EXPECT_EQ(object("box")->x, 0) << c.attributes;
    }
}

TEST_F(CommonEffectTest, MalformedNumbersFailTheElementWithAnError)
{
    // Unlike a wrong number of entries, which leaves an idle effect, text that is not a number or
    // a shift with a fourth part keeps the element off the screen.
    const char* const cases[] = {
        R"(times="500" shifts="5:x")",
        R"(times="1 z" shifts="5 5")",
        R"(times="500" aligns="0.5:y")",
        R"(times="500" shifts="1:2:3:4")",
    };
    for (const char* attributes : cases) {
        // An error left from the previous row would satisfy the searches of the log below.
        log.clear();
        openWith(std::string(R"(<commoneffect id="fx" objects="box" )") + attributes + "/>");
        EXPECT_EQ(object("fx"), nullptr) << attributes;
        EXPECT_NE(log.text().find("[E]"), std::string::npos) << attributes;
        EXPECT_NE(log.text().find("NumberFormatException"), std::string::npos) << attributes;
    }
}

TEST_F(CommonEffectTest, ASecondInitChangesNothing)
{
    // Made by "class", as a container makes its reference children: initialised twice.
    openWith("");
    auto attributes = std::make_shared<lumo::xml::Attributes>();
    attributes->set("class", "commoneffect");
    attributes->set("objects", "box");
    attributes->set("loops", "1");
    attributes->set("times", "500 500");
    attributes->set("types", "l l");
    attributes->set("shifts", "100:0:0 0:50:0");
    // This overload takes the class from the attributes and runs init twice; the overload that
    // takes a name runs it once and would not test this.
    const auto made = lumo::xml::VOFactory::Create(attributes, screen->getDataRes());
    screen->add(made);
    frames(100, 5);
    EXPECT_EQ(object("box")->x, 100);
    frames(100, 5);
    EXPECT_EQ(object("box")->x, 100);
    EXPECT_EQ(object("box")->y, 50);
    // Had the second init appended its segments to the first ones, the cycle would last 2000 ms
    // and the effect would still have a parent at 1000.
    EXPECT_EQ(made->getParent(), nullptr);
}

} // namespace
