#include "lumo/vo/effect/Burst.h"

#include "lumo/core/Exceptions.h"
#include "lumo/core/TimerAnimator.h"
#include "lumo/test/RecordingRender.h"
#include "lumo/vo/VOList.h"

#include "EffectProbe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using lumo::geom::Rectangle;
using lumo::test::RecordingRender;
using lumo::test::effect::Probe;
using lumo::vo::VOList;
using lumo::vo::effect::Burst;

// An object of 100 × 50 at (30, 40) in a container.
class BurstTest : public ::testing::Test {
protected:
    std::shared_ptr<VOList> list = std::make_shared<VOList>();
    std::shared_ptr<Probe> probe = std::make_shared<Probe>(30, 40, 100, 50);

    void SetUp() override { list->add(probe); }
};

TEST_F(BurstTest, PiecesAreListedColumnByColumn)
{
    Burst burst(probe, 1, 1, 4, 2);
    const auto& vo = burst.getVO();
    ASSERT_EQ(vo->getParts().size(), 8u);
    EXPECT_EQ(vo->getPartWidth(), 25);
    EXPECT_EQ(vo->getPartHeight(), 25);
    const std::pair<int, int> corners[] = {{0, 0}, {0, 25}, {25, 0}, {25, 25}, {50, 0}, {50, 25}, {75, 0}, {75, 25}};
    for (std::size_t i = 0; i < 8; ++i) {
        const Burst::Part& part = vo->getParts()[i];
        EXPECT_EQ(part.srcX, corners[i].first) << i;
        EXPECT_EQ(part.srcY, corners[i].second) << i;
        // A range of 1 draws 0 and takes off 0.
        EXPECT_EQ(part.vx, 0.0f);
        EXPECT_EQ(part.vy, 0.0f);
    }
    // The replacement took the object's place.
    EXPECT_EQ(probe->getParent(), nullptr);
    EXPECT_EQ(vo->getParent(), list.get());
    EXPECT_EQ(vo->x, 30);
    EXPECT_EQ(vo->y, 40);
}

// Range 5 spreads evenly over -2..2; an even range 4 leans left: -2..1.
TEST_F(BurstTest, RangesSpreadAroundZero)
{
    Burst burst(probe, 5, 4, 50, 25);
    float minX = 0, maxX = 0, minY = 0, maxY = 0;
    for (const Burst::Part& part : burst.getVO()->getParts()) {
        minX = std::min(minX, part.vx);
        maxX = std::max(maxX, part.vx);
        minY = std::min(minY, part.vy);
        maxY = std::max(maxY, part.vy);
    }
    EXPECT_EQ(minX, -2.0f);
    EXPECT_EQ(maxX, 2.0f);
    EXPECT_EQ(minY, -2.0f);
    EXPECT_EQ(maxY, 1.0f);
}

// With the seed 5489, std::mt19937 gives 3499211612, 581869302, 3890346734, 3586334585, 545404204, 4161255391,
// 3922919429, 949333985; modulo the range 41, less 20: the pieces fly (8, -12), (9, -10), (3, 18) and (8, -2).
TEST_F(BurstTest, PiecesTravelTheirWholeDisplacement)
{
    Burst burst(probe, 41, 41, 2, 2);
    const auto& vo = burst.getVO();
    vo->init(41, 41, 2, 2, 5489u);

    struct Place {
        float x, y;
    };
    const struct {
        float t;
        Place places[4];
        Rectangle bounds;
    } steps[] = {
        // Halfway: (0 + 4, 0 - 6), (0 + 4.5, 25 - 5), (50 + 1.5, 0 + 9), (50 + 4, 25 - 1).
        {0.5f, {{4.0f, -6.0f}, {4.5f, 20.0f}, {51.5f, 9.0f}, {54.0f, 24.0f}}, Rectangle(4, -6, 100, 55)},
        // The end: each piece's start plus its whole displacement; the bounds cover the four 50 × 25 pieces.
        {1.0f, {{8.0f, -12.0f}, {9.0f, 15.0f}, {53.0f, 18.0f}, {58.0f, 23.0f}}, Rectangle(8, -12, 100, 60)},
    };
    for (const auto& step : steps) {
        burst.animate(step.t);
        ASSERT_EQ(vo->getParts().size(), 4u);
        for (std::size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(vo->getParts()[i].x, step.places[i].x) << "t " << step.t << ", piece " << i;
            EXPECT_EQ(vo->getParts()[i].y, step.places[i].y) << "t " << step.t << ", piece " << i;
        }
        EXPECT_TRUE(vo->getBounds().equals(step.bounds)) << "t " << step.t << ": " << vo->getBounds().toString();
    }
}

// Each piece draws the object under a clip of its own rectangle, inside the clip the render already had, and
// the render's clip is the same afterwards.
TEST_F(BurstTest, PiecesNarrowTheClipAndRestoreIt)
{
    Burst burst(probe, 1, 1, 2, 1);
    const auto& vo = burst.getVO();
    RecordingRender render;
    render.clipRect(0, 0, 100, 60); // the outer clip cuts through the lower pieces
    const auto outer = render.getDeviceClip();
    render.clearLog();

    vo->draw(render, 30, 40);

    const std::vector<std::string> expected = {
        "save TRANSFORM",
        "translate 30,40",
        "transform [1 0 0 1 0 0]",
        "save CLIP",
        "clipRect (0,0) 50x50",
        "save TRANSFORM",
        "translate 0,0",
        "transform [1 0 0 1 0 0]",
        "fillRect (0,0) 100x50",
        "restore TRANSFORM",
        "restore CLIP",
        "save CLIP",
        "clipRect (50,0) 50x50",
        "save TRANSFORM",
        "translate 0,0",
        "transform [1 0 0 1 0 0]",
        "fillRect (0,0) 100x50",
        "restore TRANSFORM",
        "restore CLIP",
        "restore TRANSFORM",
    };
    EXPECT_EQ(render.log(), expected);
    // Seen by the object, in its own coordinates: the piece within the outer clip, not the piece alone.
    ASSERT_EQ(probe->clips.size(), 2u);
    EXPECT_TRUE(probe->clips[0].equals(Rectangle(0, 0, 50, 20))) << probe->clips[0].toString();
    EXPECT_TRUE(probe->clips[1].equals(Rectangle(50, 0, 20, 20))) << probe->clips[1].toString();
    EXPECT_EQ(render.stackDepth(), 0u);
    ASSERT_TRUE(render.getDeviceClip());
    EXPECT_TRUE(render.getDeviceClip()->equals(*outer));
}

TEST_F(BurstTest, DisplacedPiecesDrawTheObjectShifted)
{
    Burst burst(probe, 1, 1, 1, 1);
    const auto& vo = burst.getVO();
    // The one piece, moved by hand as a displacement would move it.
    auto& part = const_cast<Burst::Part&>(vo->getParts()[0]);
    part.vx = 6;
    part.vy = -4;
    burst.animate(0.5f);
    RecordingRender render;
    vo->draw(render, 0, 0);
    const auto& log = render.log();
    EXPECT_NE(std::find(log.begin(), log.end(), "clipRect (3,-2) 100x50"), log.end()) << render.logText();
    EXPECT_NE(std::find(log.begin(), log.end(), "translate 3,-2"), log.end()) << render.logText();
}

TEST_F(BurstTest, FinishTakesTheReplacementAway)
{
    auto burst = std::make_shared<Burst>(probe, 3, 3, 2, 2);
    lumo::core::TimerAnimator animator(100, {burst});
    animator.update(101);
    EXPECT_TRUE(burst->finished());
    EXPECT_EQ(burst->getVO()->getParent(), nullptr);
    list->update(0);
    EXPECT_EQ(list->size(), 0);
}

TEST_F(BurstTest, BadSetUpsAreRefused)
{
    auto loose = std::make_shared<Probe>(0, 0, 10, 10);
    EXPECT_THROW(Burst(loose, 3, 3, 2, 2), lumo::core::IllegalArgumentException);
    EXPECT_THROW(Burst(probe, 3, 3, 0, 2), lumo::core::IllegalArgumentException);
    EXPECT_THROW(Burst(probe, std::pair(0, 3), 2, 2), lumo::core::IllegalArgumentException);
    // Refused before anything moved.
    EXPECT_EQ(probe->getParent(), list.get());
    EXPECT_EQ(list->size(), 1);
}

} // namespace
