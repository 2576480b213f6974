/*
 * Draws an "rprogress" element into a recording renderer and examines the transform of each image
 * drawn. The number of transforms tells how many steps the rate has reached, and their geometry
 * tells whether the copies turn evenly about one fixed point. Elements are opened from markup and
 * then initialised again, so the checks also show that a repeated init does no harm. The rate
 * comes from the "pos" attribute or, in one test, from animate and finish.
 */
#include "game/effects/VORotatedProgress.h"

#include "AnimatedObjectStage.h"

#include "lumo/geom/AffineTransform.h"
#include "lumo/geom/Point2D.h"
#include "lumo/test/AttributeList.h"
#include "lumo/test/RecordingRender.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

namespace {

using game::effects::VORotatedProgress;
using lumo::geom::AffineTransform;
using lumo::test::AttributeSettings;

// Keeps the transform each image is drawn with.
class TransformRecorder : public lumo::test::RecordingRender {
public:
    using RecordingRender::drawImage;
    // The transform is taken at the moment of the draw, since the element may change it for the
    // next copy. The x and y offsets are not kept, so the tests see the transform alone.
    void drawImage(const lumo::core::Image& image, std::int32_t x, std::int32_t y) override
    {
        transforms.push_back(getTransform());
        RecordingRender::drawImage(image, x, y);
    }
    std::vector<AffineTransform> transforms;
};

class VORotatedProgressTest : public game::effects::test::AnimatedObjectStage {
protected:
    // Made from a screen file and initialised a second time with the same settings, as a reference child is.
    std::shared_ptr<VORotatedProgress> make(const AttributeSettings& settings)
    {
        // The settings are written into the markup as they are, so their values must not contain
        // quotes.
        std::string element = R"(<rprogress id="p" src="box.png")";
        for (const auto& [name, value] : settings)
            element += " " + name + "=\"" + value + "\"";
        openWith(element + "/>");
        auto progress = find<VORotatedProgress>("p");
        if (progress) {
            AttributeSettings again = settings;
            // The settings leave out the image, which the markup above names itself, so the second
            // init has to be given it too.
            again.emplace_back("src", "box.png");
            progress->init(lumo::test::attributes(again), screen->getDataRes());
        }
        return progress;
    }

    // Draws the element once and returns one transform per copy, in drawing order. It also checks
    // that every state pushed during the drawing was popped again.
    static std::vector<AffineTransform> drawn(VORotatedProgress& progress)
    {
        TransformRecorder render;
        progress.show(render);
        EXPECT_EQ(render.stackDepth(), 0u) << "the drawing state is released";
        return render.transforms;
    }

    // Maps a point given in the image's pixels to where the transform puts it; the point serves as
    // both source and target.
    static lumo::geom::Point2D::Double map(const AffineTransform& t, double x, double y)
    {
        lumo::geom::Point2D::Double p(x, y);
        t.transform(p, p);
        return p;
    }
};

constexpr double pi = std::numbers::pi;

TEST_F(VORotatedProgressTest, OneCopyPerStepReachedEachTurnedOneStepFurtherAboutTheAnchor)
{
    struct Case {
        AttributeSettings settings;
        std::size_t copies;
        double step;    // radians between neighbouring copies
        double anchorX; // the fixed point, in the image's pixels (20 × 10)
        double anchorY;
    };
    // The copies are the whole steps reached: 0.5 · 12 = 6, while 0.49 · 12 = 5.88 gives 5. A full
    // circle in 12 steps turns π/6 per copy, and half a circle in 4 steps turns π/4. An anchor of
    // 0.5 and 1 on a 20 × 10 image is the point (10, 10).
    const Case cases[] = {
        {{{"steps", "12"}, {"pos", "0.5"}, {"anchor.x", "0.5"}, {"anchor.y", "1"}}, 6, pi / 6, 10, 10},
        {{{"steps", "12"}, {"pos", "0.49"}, {"anchor.x", "0.5"}, {"anchor.y", "1"}}, 5, pi / 6, 10, 10},
        {{{"steps", "12"}, {"pos", "0"}, {"anchor.x", "0.5"}, {"anchor.y", "1"}}, 0, pi / 6, 10, 10},
        {{{"steps", "12"}, {"pos", "1"}, {"anchor.x", "0.5"}, {"anchor.y", "1"}}, 12, pi / 6, 10, 10},
        // Half a circle in four steps, about the alignment point when no anchor is given.
        {{{"steps", "4"}, {"pos", "1"}, {"angle.to", "3.1415927"}, {"align.x", "0.5"}, {"align.y", "0.5"}},
         4,
         pi / 4,
         10,
         5},
    };
    for (const Case& c : cases) {
        const std::string label = "case with " + std::to_string(c.copies) + " copies";
        auto progress = make(c.settings);
        ASSERT_NE(progress, nullptr);
        const std::vector<AffineTransform> transforms = drawn(*progress);
        ASSERT_EQ(transforms.size(), c.copies) << label;
        // With no copies there is no first transform to measure from.
        if (transforms.empty())
            continue;
        const auto anchor = map(transforms.front(), c.anchorX, c.anchorY);
        const auto origin = map(transforms.front(), 0, 0);
        // The direction from the anchor to the image's top left corner serves as a pointer, and
        // the first copy's pointer is the zero for the others. No case puts the anchor on that
        // corner, where the direction would be undefined.
        const double first = std::atan2(origin.y - anchor.y, origin.x - anchor.x);
        for (std::size_t k = 0; k < transforms.size(); ++k) {
            const auto a = map(transforms[k], c.anchorX, c.anchorY);
            EXPECT_NEAR(a.x, anchor.x, 1e-4) << label << ", copy " << k;
            EXPECT_NEAR(a.y, anchor.y, 1e-4) << label << ", copy " << k;
            const auto o = map(transforms[k], 0, 0);
            // Copy k should be turned k steps from the first, so copy 3 of twelve by π/2. The
            // remainder folds the difference into -π to π, because atan2 jumps by a full circle on
            // the way round.
            const double turned = std::remainder(
                std::atan2(o.y - anchor.y, o.x - anchor.x) - first - static_cast<double>(k) * c.step, 2 * pi);
            EXPECT_NEAR(turned, 0.0, 1e-5) << label << ", copy " << k;
        }
    }
}

TEST_F(VORotatedProgressTest, AnAnimatorSetsTheRateAndFinishFillsTheCircle)
{
    auto progress = make({{"steps", "8"}});
    ASSERT_NE(progress, nullptr);
    // No "pos" is given, so the rate starts at 0. Then 0.25 · 8 makes 2 copies, and finish draws
    // all 8.
    EXPECT_EQ(drawn(*progress).size(), 0u);
    progress->animate(0.25f);
    EXPECT_EQ(drawn(*progress).size(), 2u);
    progress->finish();
    EXPECT_EQ(progress->getRate(), 1.0f);
    EXPECT_EQ(drawn(*progress).size(), 8u);
}

TEST_F(VORotatedProgressTest, NoStepsIsReportedAndDrawsNothing)
{
    for (const char* steps : {"0", "-3"}) {
        log.clear();
        // With the rate at 1, only the step count can be the reason that nothing is drawn.
        auto progress = make({{"steps", steps}, {"pos", "1"}});
        ASSERT_NE(progress, nullptr);
        EXPECT_EQ(drawn(*progress).size(), 0u) << steps;
        const auto lines = complaints();
        ASSERT_FALSE(lines.empty()) << steps;
        EXPECT_NE(lines.front().find("steps"), std::string::npos) << lines.front();
    }
}

} // namespace
