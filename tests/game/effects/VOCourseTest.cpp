/*
 * Opens a "course" element, changes its state and follows its angle frame by frame. Keyframes are
 * written "angle:ms" and separated by single spaces. While highlighted the element eases toward
 * the current keyframe's angle, and once it is active again it eases back to zero. The other tests
 * cover an element without keyframes, malformed lists and a repeated init.
 */
#include "game/effects/VOCourse.h"

#include "AnimatedObjectStage.h"

#include "lumo/geom/Point2D.h"
#include "lumo/ivo/Stateable.h"
#include "lumo/test/AttributeList.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

namespace {

using game::effects::VOCourse;
using State = lumo::ivo::Stateable::State;

class VOCourseTest : public game::effects::test::AnimatedObjectStage {};

TEST_F(VOCourseTest, HighlightedItSwaysTowardEachKeyframeAndSettlesAfterwards)
{
    openWith(R"(<course id="c" src="box.png" angles="0.3:500 -0.3:500" align.x="0.5" align.y="0"/>)");
    auto course = find<VOCourse>("c");
    ASSERT_NE(course, nullptr);
    EXPECT_TRUE(course->setState(State::HIGLIGHTED));
    EXPECT_EQ(course->getState(), State::HIGLIGHTED);
    // A tenth of the way to 0.3 per 100 ms frame; the fifth frame has spent 500 ms on the first keyframe and
    // turns toward -0.3.
    for (const float expected : {0.03f, 0.057f, 0.0813f, 0.10317f, 0.062853f}) {
        frame(100);
        EXPECT_NEAR(course->getAngle(), expected, 1e-6f);
    }
    course->setState(State::ACTIVE);
    float angle = course->getAngle();
    for (int i = 0; i < 3; ++i) {
        frame(100);
        // The target is now 0, so a tenth of the way leaves nine tenths of the angle.
        angle *= 0.9f;
        EXPECT_NEAR(course->getAngle(), angle, 1e-6f) << "settling frame " << i + 1;
    }

    // The rotation turns about the alignment point (the top middle), which stays where it was.
    lumo::geom::Point2D::Double pivot(10.0, 0.0);
    course->getTransform().transform(pivot, pivot);
    EXPECT_NEAR(pivot.x, 10.0, 1e-4);
    EXPECT_NEAR(pivot.y, 0.0, 1e-4);
    lumo::geom::Point2D::Double corner(0.0, 0.0);
    course->getTransform().transform(corner, corner);
    EXPECT_GT(std::abs(corner.y), 1e-3) << "the corner turns";
}

TEST_F(VOCourseTest, WithoutKeyframesAHighlightLeavesItAtRest)
{
    openWith(R"(<course id="c" src="box.png"/>)");
    auto course = find<VOCourse>("c");
    ASSERT_NE(course, nullptr);
    course->setState(State::HIGLIGHTED);
    runTo(1000, 100);
    EXPECT_EQ(course->getAngle(), 0.0f);
    EXPECT_TRUE(complaints().empty());
}

TEST_F(VOCourseTest, AKeyframeWithoutBothNumbersDropsTheElement)
{
    // A missing time, a second keyframe without one, a time that is no number, an empty entry
    // between two spaces, and a third number.
    for (const char* angles : {"0.3", "0.3:500 -0.3", "0.3:x", "0.3:500  -0.3:500", "0.3:500:1"}) {
        log.clear();
        openWith(std::string(R"(<course id="c" src="box.png" angles=")") + angles +
                 R"("/><image id="after" src="box.png"/>)");
        EXPECT_EQ(screen->getByName("c"), nullptr) << angles;
        // A bad list costs only its own element; the one after it is still built.
        EXPECT_NE(screen->getByName("after"), nullptr) << angles;
        EXPECT_FALSE(complaints().empty()) << angles;
    }
}

TEST_F(VOCourseTest, ASecondInitReadsTheSameKeyframes)
{
    openWith(R"(<course id="c" src="box.png" angles="0.3:500 -0.3:250"/>)");
    auto course = find<VOCourse>("c");
    ASSERT_NE(course, nullptr);
    course->init(lumo::test::attributes({{"id", "c"}, {"src", "box.png"}, {"angles", "0.3:500 -0.3:250"}}),
                 screen->getDataRes());
    // Keyframes appended by the second init would make four.
    ASSERT_EQ(course->getKeyframes().size(), 2u);
    EXPECT_EQ(course->getKeyframes()[1].da, -0.3f);
    EXPECT_EQ(course->getKeyframes()[1].dt, 250.0f);
}

} // namespace
