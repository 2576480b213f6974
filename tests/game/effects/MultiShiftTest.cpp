/*
 * Opens a "shifting" element from markup, steps the stage by frames of known length and compares
 * the container's position with values worked out by hand. Each step of a path is written
 * "dx:dy:ms". The tests cover the easing, the delay, the loop limit, a held start, rejected step
 * lists and creation through the factory. Faulty input is judged by the log, which the loops clear
 * before each case.
 */
#include "game/effects/MultiShift.h"

#include "EffectStage.h"

#include "lumo/xml/Attributes.h"
#include "lumo/xml/VOFactory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using game::effects::MultiShift;

class MultiShiftTest : public game::effects::test::EffectStage {
protected:
    // A path container at (5, 5) holding the box.
    std::shared_ptr<MultiShift> openPath(const std::string& attributes)
    {
        openWith(R"(<shifting id="path" ax="5" ay="5" )" + attributes + ">" + BOX + "</shifting>", "");
        return as<MultiShift>("path");
    }

    // True if any complaint in the log contains the text, wherever it stands in the line. It looks
    // at everything logged since the last clear, so a loop over cases must clear the log first.
    bool warned(const std::string& text) const
    {
        const std::vector<std::string> found = complaints();
        return std::any_of(found.begin(), found.end(),
                           [&](const std::string& l) { return l.find(text) != std::string::npos; });
    }
};

TEST_F(MultiShiftTest, StepsEaseOutOnASine)
{
    struct Point {
        std::int32_t x;
        std::int32_t y;
    };
    // The second step adds to the end of the first: after 100 ms x rests at 5 + 10 = 15, and only
    // y moves from then on.
    const auto path = openPath(R"(count="2" p1="10:0:100" p2="0:10:100")");
    ASSERT_NE(path, nullptr);
    // 50 ms frames: sin(π/4) · 10 = 7.07 rounds to 7; a frame on the end of the path begins a new cycle.
    const Point expected[] = {{12, 5}, {15, 5}, {15, 12}, {5, 5}, {12, 5}};
    for (const Point& p : expected) {
        frames(50);
        EXPECT_EQ(path->x, p.x);
        EXPECT_EQ(path->y, p.y);
    }
    EXPECT_EQ(object("box")->getAbsPos().x, 12) << "the children move with the path";
}

TEST_F(MultiShiftTest, ADelayShowsThePathWhenItRunsOut)
{
    const auto path = openPath(R"(delay="300" visible="false" p1="10:0:100")");
    // The third 100 ms frame uses up the 300 ms delay and only shows the path. The movement starts
    // with the frame after it, so 50 ms later x is 5 + 7 = 12.
    frames(100, 2);
    EXPECT_FALSE(path->visible());
    frames(100);
    EXPECT_TRUE(path->visible()) << "shown in the third frame";
    EXPECT_EQ(path->x, 5) << "and not moved yet";
    frames(50);
    EXPECT_EQ(path->x, 12);
}

TEST_F(MultiShiftTest, LoopsEndThePath)
{
    // With one loop of 200 ms, a clock exactly on the end still counts as running. The path
    // finishes in the next frame, at 300 ms, and then leaves its parent.
    const auto path = openPath(R"(loops="1" count="2" p1="10:0:100" p2="0:10:100")");
    frames(100, 2); // t 200 falls on the end: back at the start
    EXPECT_EQ(path->x, 5);
    EXPECT_FALSE(path->isFinished());
    frames(100);
    EXPECT_TRUE(path->isFinished());
    EXPECT_EQ(path->x, 5);
    EXPECT_EQ(path->getParent(), nullptr) << "autokill";

    const auto kept = openPath(R"(loops="1" autokill="false" p1="10:0:100")");
    // At 70 ms the sine gives sin(0.7 · π/2) · 10 = 8.9, rounded to 9, so x is 14. The frame at
    // 140 ms is past the end and finishes the path without moving it to 15.
    frames(70, 2);
    EXPECT_TRUE(kept->isFinished());
    EXPECT_EQ(kept->x, 14) << "an open path ends where the frame before the end left it";
    EXPECT_NE(kept->getParent(), nullptr);
}

TEST_F(MultiShiftTest, StartFalseWaitsForStart)
{
    const auto path = openPath(R"(start="false" p1="10:0:100")");
    frames(50, 4);
    EXPECT_EQ(path->x, 5);
    EXPECT_FALSE(path->isStarted());
    path->start();
    frames(50);
    EXPECT_EQ(path->x, 12);
}

TEST_F(MultiShiftTest, PathsOfNoLengthAreReportedAndStayIdle)
{
    struct Case {
        const char* attributes;
        const char* named; // the attribute the warning names
    };
    // The last case adds up to 100 ms and is reported all the same, because of its negative first
    // step.
    const Case cases[] = {
        {R"(p1="10:0:0")", "'p1'"},
        {R"(count="2" p1="10:0:0" p2="0:10:0")", "'p2'"},
        {R"(count="0")", "'count'"},
        {R"(count="2" p1="10:0:-100" p2="0:10:200")", "'p2'"},
    };
    for (const auto& [attributes, named] : cases) {
        // Without this, a warning from the case before could satisfy the check.
        log.clear();
        const auto path = openPath(attributes);
        ASSERT_NE(path, nullptr) << attributes;
        EXPECT_TRUE(warned(named)) << attributes;
        frames(50, 6);
        EXPECT_EQ(path->x, 5) << attributes;
        EXPECT_EQ(path->y, 5) << attributes;
    }
}

TEST_F(MultiShiftTest, MalformedStepsFailTheElementWithAnError)
{
    // Too few numbers, too many, a word in place of an offset, and a count that is no number.
    // Unlike a path of no length, these leave no element behind at all.
    const char* const cases[] = {
        R"(p1="10:0")",
        R"(p1="10:0:100:5")",
        R"(count="2" p1="10:0:100" p2="a:0:100")",
        R"(count="x")",
    };
    for (const char* attributes : cases) {
        log.clear();
        openPath(attributes);
        EXPECT_EQ(object("path"), nullptr) << attributes;
        EXPECT_NE(log.text().find("NumberFormatException"), std::string::npos) << attributes;
    }
}

TEST_F(MultiShiftTest, ASecondInitChangesNothing)
{
    openWith("");
    auto attributes = std::make_shared<lumo::xml::Attributes>();
    attributes->set("class", "shifting");
    attributes->set("ax", "5");
    attributes->set("ay", "5");
    attributes->set("count", "2");
    attributes->set("p1", "10:0:100");
    attributes->set("p2", "0:10:100");
    const auto made =
        std::dynamic_pointer_cast<MultiShift>(lumo::xml::VOFactory::Create(attributes, screen->getDataRes()));
    ASSERT_NE(made, nullptr);
    // The steps last 100 + 100 = 200 ms; a list read twice and appended would last 400.
    EXPECT_EQ(made->time(), 200);
    screen->add(made);
    // 150 ms is halfway through the second step, so x has its full 10 and y has 7.
    frames(50, 3);
    EXPECT_EQ(made->x, 15);
    EXPECT_EQ(made->y, 12);
}

} // namespace
