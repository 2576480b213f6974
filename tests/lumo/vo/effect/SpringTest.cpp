/*
 * Checks two separate spring motions. SpringAnimator bends the rate it is given and hands the
 * result to another Animated, which a recorder stands in for here; Spring moves an object towards
 * a target by itself, from elapsed milliseconds, with a velocity kept between updates.
 */
#include "lumo/vo/effect/phys/Spring.h"
#include "lumo/vo/effect/SpringAnimator.h"

#include "lumo/core/Exceptions.h"
#include "lumo/test/LogCapture.h"

#include "EffectProbe.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using lumo::core::Animated;
using lumo::test::effect::Probe;
using lumo::vo::effect::SpringAnimator;
using lumo::vo::effect::phys::Spring;

// Records the rates passed on and counts finish calls, so a test sees exactly what reaches the
// wrapped animation.
struct Rates : Animated {
    std::vector<float> seen;
    int finishes = 0;
    void animate(float rate) override { seen.push_back(rate); }
    void finish() override { ++finishes; }
};

TEST(SpringAnimator, OvershootsAndComesBack)
{
    lumo::test::LogCapture log;
    auto rates = std::make_shared<Rates>();
    SpringAnimator spring(rates, 1.0f);
    spring.animate(0.0f);
    spring.animate(0.5f);
    spring.animate(1.0f);
    // Stops the test here if a rate is missing, since the lines below index into the list.
    ASSERT_EQ(rates->seen.size(), 3u);
    EXPECT_EQ(rates->seen[0], 0.0f);
    // The log gives the angle 2.3561945, which is 3/4 pi; 1 - cos(a) · (1 - 0.5) = 1 + 0.7071 ·
    // 0.5 = 1.35355, beyond the target of 1.
    EXPECT_NEAR(rates->seen[1], 1.3535534f, 1e-6f);
    EXPECT_NEAR(rates->seen[2], 1.0f, 1e-6f);
    const auto lines = log.lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1], "[N] : SpringAnimator : anm : 0.5 a=2.3561945 r=1.3535534");

    spring.finish();
    EXPECT_TRUE(spring.finished());
    // Finishing the spring ends the spring alone; the wrapped animation is not told.
    EXPECT_EQ(rates->finishes, 0);
}

// With stiffness 0 the rates must not fall from one call to the next, so checking that the last is
// at most 1 bounds them all.
TEST(SpringAnimator, WithoutStiffnessNeverOvershoots)
{
    lumo::test::LogCapture log;
    auto rates = std::make_shared<Rates>();
    SpringAnimator spring(rates, 0.0f);
    for (int i = 0; i <= 100; ++i)
        spring.animate(static_cast<float>(i) / 100.0f);
    for (std::size_t i = 1; i < rates->seen.size(); ++i)
        EXPECT_GE(rates->seen[i], rates->seen[i - 1]) << i;
    EXPECT_LE(rates->seen.back(), 1.0f);
}

TEST(Spring, AtRestOnTheTargetStays)
{
    auto probe = std::make_shared<Probe>(10, 20, 5, 5);
    // The target is the probe's own position, so there is no distance to pull on and the velocity
    // stays 0.
    Spring spring(probe, 10, 20, 5.0f, 5.0f, 1.0f, 1.0f);
    spring.update(100);
    EXPECT_EQ(probe->x, 10);
    EXPECT_EQ(probe->y, 20);
    EXPECT_EQ(spring.getVelocity().x, 0.0f);
}

// A step of 0.7 pixels leaves the object where it is, while the velocity gathers; the next step moves it.
TEST(Spring, MovesInWholePixels)
{
    auto probe = std::make_shared<Probe>(0, 0, 5, 5);
    Spring spring(probe, 10, 0, 14.0f, 14.0f, 0.0f, 0.0f);
    spring.update(100); // a = 140, dv = 14, step = 14 · 0.1 · 0.1 / 2 = 0.7
    EXPECT_EQ(probe->x, 0);
    EXPECT_NEAR(spring.getVelocity().x, 14.0f, 1e-4f);
    // The object is still at 0, so the pull is again 140; the gathered velocity adds 14 · 0.1 =
    // 1.4. Without it each step would be 0.7 and the object would never leave its pixel.
    spring.update(100); // step = 1.4 + 0.7 → 2
    EXPECT_EQ(probe->x, 2);
    EXPECT_EQ(probe->y, 0);
}

} // namespace
