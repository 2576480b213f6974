/*
 * Runs the visual effects against a Probe and checks what the object shows at chosen moments. A
 * table pairs a maker for an effect with a reader for one property and a list of clock times; one
 * loop turns those times into elapsed milliseconds for a TimerAnimator and compares the readings.
 * The remaining tests cover what a single reading cannot show: several effects under one animator,
 * reset, the swap of states when the rate turns, removal from a list, refused objects and effects
 * without an object. Some of them call animate directly, so there the rate is given and no clock
 * is involved.
 */
#include "lumo/vo/effect/Blink.h"
#include "lumo/vo/effect/Enabler.h"
#include "lumo/vo/effect/Fade.h"
#include "lumo/vo/effect/Fly.h"
#include "lumo/vo/effect/Hider.h"
#include "lumo/vo/effect/Killer.h"
#include "lumo/vo/effect/Move.h"
#include "lumo/vo/effect/MovePath.h"
#include "lumo/vo/effect/Rotate.h"
#include "lumo/vo/effect/Scale.h"
#include "lumo/vo/effect/Shift.h"
#include "lumo/vo/effect/Stater.h"
#include "lumo/vo/effect/SubAnimator.h"

#include "lumo/core/Exceptions.h"
#include "lumo/core/TimerAnimator.h"
#include "lumo/vo/VOList.h"

#include "EffectProbe.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <numbers>
#include <vector>

namespace {

using namespace lumo::vo::effect;
using lumo::core::Animated;
using lumo::core::Animator;
using lumo::core::TimerAnimator;
using lumo::test::effect::Probe;
using lumo::vo::ZPoint;

constexpr float pi = std::numbers::pi_v<float>;

using Make = std::function<std::shared_ptr<Animated>(const std::shared_ptr<Probe>&)>;
using Read = std::function<float(Probe&)>;

// The animator's clock (ms of 1000) and what the object shows then.
struct Step {
    // Times are absolute and must not decrease within a case, because the loop passes the
    // difference to the animator. The same time may stand twice, which gives an update of 0 ms.
    std::int64_t at;
    float expected;
};

// The maker gets the probe before the effect exists, so it can also prepare the object. The
// tolerance is widened where the times only approximate the wanted rate, as 333 ms does for a
// third.
struct RateCase {
    const char* name;
    Make make;
    Read read;
    std::vector<Step> steps;
    float tolerance = 1e-5f;
};

float alpha(Probe& p)
{
    return p.getAlpha();
}
float scale(Probe& p)
{
    return p.getScale().x;
}
float posX(Probe& p)
{
    return static_cast<float>(p.x);
}
float posY(Probe& p)
{
    return static_cast<float>(p.y);
}
float posZ(Probe& p)
{
    return static_cast<float>(p.z);
}
// Counts calls of the three-argument move, including those that leave the object where it was, so
// it tells a skipped move from a repeated one.
float moves(Probe& p)
{
    return static_cast<float>(p.moves);
}
float angle(Probe& p)
{
    return p.angle();
}
// Reads visibility as 1 or 0. The probe's field of the same name holds its state instead, which
// the state reader below returns.
float shown(Probe& p)
{
    return p.visible() ? 1.0f : 0.0f;
}
float enabled(Probe& p)
{
    return p.enabled() ? 1.0f : 0.0f;
}
float state(Probe& p)
{
    return static_cast<float>(p.getState());
}

// Two segments of length 10 and 100; the corner at (10, 0) is reached at half the rate.
const std::vector<ZPoint> path{ZPoint(0, 0, 0), ZPoint(10, 0, 0), ZPoint(10, 100, 4)};

// Each case starts with the probe at (1, 1, 0), so relative effects count from 1: moving y by 8
// gives 1 + 4 = 5 at half time and 9 at the end. The slow start expects 1 + 0.5² = 1.25 and the
// slow end 1 + (1 - 0.5²) = 1.75. For the long shift, -0.8 becomes -1 and leaves 0.2; the next
// -3.2 + 0.2 gives -3, so x goes 1, 0, -3. Run backwards, the sub-animation turns rate 0.25 into
// 0.75, where the fade from 1 to 0 shows 0.25.
const RateCase rateCases[] = {
    {"fade from the current alpha",
     [](auto o) {
         // Set before the effect is made, as the fade starts from the alpha it finds: 0.8 · (1 -
         // 0.25) = 0.6 at 250 ms.
         o->setAlpha(0.8f);
         return std::make_shared<Fade>(o, 0.0f);
     },
     alpha,
     {{250, 0.6f}, {1000, 0.0f}}},
    {"blink twice",
     [](auto o) { return std::make_shared<Blink>(o, 2); },
     alpha,
     {{0, 1.0f}, {333, 0.0f}, {667, 1.0f}, {1000, 0.0f}},
     0.01f},
    {"blink in from invisible",
     [](auto o) { return std::make_shared<Blink>(o, 1, true); },
     alpha,
     {{0, 0.0f}, {500, 1.0f}, {1000, 0.0f}}},
    {"scale linearly", [](auto o) { return std::make_shared<Scale>(o, 1.0f, 2.0f); }, scale, {{500, 1.5f}}},
    {"scale slow start",
     [](auto o) { return std::make_shared<Scale>(o, 1.0f, 2.0f, true, true); },
     scale,
     {{500, 1.25f}, {1000, 2.0f}}},
    {"scale slow end",
     [](auto o) { return std::make_shared<Scale>(o, 1.0f, 2.0f, true, false); },
     scale,
     {{500, 1.75f}}},
    {"fly x",
     [](auto o) { return std::make_shared<Fly>(o, ZPoint(0, 0, 0), ZPoint(10, -10, 0)); },
     posX,
     {{550, 5.0f}, {1000, 10.0f}}},
    {"fly y truncates toward zero",
     [](auto o) { return std::make_shared<Fly>(o, ZPoint(0, 0, 0), ZPoint(10, -10, 0)); },
     posY,
     {{550, -5.0f}, {1000, -10.0f}}},
    // Flying from where the object is does not move it at 0; 0.55 and 0.56 land on the same pixel.
    {"fly moves only to a new pixel",
     [](auto o) { return std::make_shared<Fly>(o, ZPoint(11, -9, 0)); },
     moves,
     {{0, 0.0f}, {550, 1.0f}, {560, 1.0f}, {600, 2.0f}}},
    {"move by an offset", [](auto o) { return std::make_shared<Move>(o, 4, 8, 2); }, posY, {{500, 5.0f}, {1000, 9.0f}}},
    {"move depth",
     [](auto o) { return std::make_shared<Move>(o, ZPoint(4, 8, 2)); },
     posZ,
     {{500, 1.0f}, {1000, 2.0f}}},
    // Both segments take half the rate, though the second is ten times longer.
    {"path x",
     [](auto o) { return std::make_shared<MovePath>(o, path); },
     posX,
     {{250, 5.0f}, {500, 10.0f}, {750, 10.0f}}},
    {"path y",
     [](auto o) { return std::make_shared<MovePath>(o, path); },
     posY,
     {{250, 0.0f}, {500, 0.0f}, {750, 50.0f}, {1000, 100.0f}}},
    {"path moves on every call",
     [](auto o) { return std::make_shared<MovePath>(o, path); },
     moves,
     {{0, 1.0f}, {0, 2.0f}}},
    // The accumulator gives 0 at 0.3, 1 at 0.6 (remainder -0.4), and the last 0.4 cancels the remainder.
    {"shift in whole pixels",
     [](auto o) { return std::make_shared<Shift>(o, 1, 0, 0); },
     posX,
     {{300, 1.0f}, {600, 2.0f}, {1000, 2.0f}}},
    // -0.8 rounds to -1 at once; the remainders then carry.
    {"shift a long way",
     [](auto o) { return std::make_shared<Shift>(o, -8, 0, 0); },
     posX,
     {{100, 0.0f}, {500, -3.0f}, {1000, -7.0f}}},
    {"rotate adds the change",
     [](auto o) { return std::make_shared<Rotate>(o, pi); },
     angle,
     {{500, pi / 2}, {1000, pi}}},
    {"hide at the end",
     [](auto o) { return std::make_shared<Hider>(o); },
     shown,
     {{0, 1.0f}, {999, 1.0f}, {1000, 0.0f}}},
    {"show at the end",
     [](auto o) { return std::make_shared<Hider>(o, false, true); },
     shown,
     {{500, 0.0f}, {1000, 1.0f}}},
    {"disable at the end", [](auto o) { return std::make_shared<Enabler>(o); }, enabled, {{500, 1.0f}, {1000, 0.0f}}},
    {"state at the end",
     [](auto o) { return std::make_shared<Stater>(o, 3); },
     state,
     {{200, 1.0f}, {900, 1.0f}, {1000, 3.0f}}},
    {"subanimate part of the range",
     [](auto o) { return std::make_shared<SubAnimator>(std::make_shared<Fade>(o, 1.0f, 0.0f), 0.5f, 1.0f); },
     alpha,
     {{0, 0.5f}, {500, 0.25f}, {1000, 0.0f}}},
    {"subanimate backwards",
     [](auto o) { return std::make_shared<SubAnimator>(std::make_shared<Fade>(o, 1.0f, 0.0f), 1.0f, 0.0f); },
     alpha,
     {{0, 0.0f}, {250, 0.25f}, {1000, 1.0f}}},
};

TEST(Effect, RatesGiveValues)
{
    for (const RateCase& c : rateCases) {
        // A new probe for each case, since effects leave their changes on the object.
        auto probe = std::make_shared<Probe>(1, 1, 20, 10);
        TimerAnimator animator(1000, {c.make(probe)});
        std::int64_t clock = 0;
        for (const Step& step : c.steps) {
            // The animator takes elapsed time, not a clock reading. An update of 0 still calls the
            // effect, which the path case with two steps at 0 relies on.
            animator.update(step.at - clock);
            clock = step.at;
            EXPECT_NEAR(c.read(*probe), step.expected, c.tolerance) << c.name << " at " << step.at;
        }
    }
}

// One animator drives several effects with the same rate and finishes each of them at its end.
TEST(Effect, OneAnimatorDrivesSeveralEffects)
{
    auto probe = std::make_shared<Probe>(0, 0, 20, 10);
    auto move = std::make_shared<Move>(probe, 10, 0, 0);
    auto fade = std::make_shared<Fade>(probe, 1.0f, 0.0f);
    TimerAnimator animator(1000, {move, fade});
    animator.update(250);
    // A quarter of 10 is 2.5, and the position drops the fraction.
    EXPECT_EQ(probe->x, 2);
    EXPECT_FLOAT_EQ(probe->getAlpha(), 0.75f);
    animator.update(751); // past the end: the last call is at 1.0, then finish
    EXPECT_TRUE(animator.finished());
    EXPECT_EQ(probe->x, 10);
    EXPECT_EQ(probe->getAlpha(), 0.0f);
    EXPECT_TRUE(move->finished());
    EXPECT_TRUE(fade->finished());
}

TEST(Effect, IncrementalEffectsStartAgainAfterReset)
{
    auto probe = std::make_shared<Probe>(0, 0, 20, 10);
    // Rotate adds to the angle the probe already has. Two halves make pi; reset forgets the
    // progress but not the angle, so the next half turn of the rate adds pi / 2 on top and gives
    // 1.5 pi.
    Rotate rotate(probe, pi, 0.0f, 0.0f);
    rotate.animate(0.5f);
    rotate.animate(1.0f);
    EXPECT_FLOAT_EQ(probe->angle(), pi);
    rotate.reset();
    rotate.animate(0.5f);
    EXPECT_FLOAT_EQ(probe->angle(), 1.5f * pi);

    Shift shift(probe, 4, 0, 0);
    shift.animate(1.0f);
    EXPECT_EQ(probe->x, 4);
    shift.animate(1.0f); // no change of the rate, no move
    EXPECT_EQ(probe->x, 4);
    shift.reset();
    // The destination is a position, not an offset: from x = 4 to 0 the way is -4, and half of it
    // leaves the object at 2.
    shift.setDest(0, 0, 0);
    shift.animate(0.5f);
    EXPECT_EQ(probe->x, 2);
}

// A ping-pong animation turns at the end of each period: the two states change places.
TEST(Effect, StaterSwapsWhenTheRateTurns)
{
    auto probe = std::make_shared<Probe>(0, 0, 20, 10);
    Stater stater(probe, 1, 3);
    stater.animate(0.5f);
    EXPECT_EQ(probe->getState(), 1);
    stater.animate(1.0f);
    EXPECT_EQ(probe->getState(), 3);
    stater.animate(0.5f); // turned: from is now 3
    EXPECT_EQ(probe->getState(), 3);
    // The swap comes with the first call whose rate runs the other way, not with reaching 0. This
    // call continues downwards, so the state stays 3 until the rate rises again.
    stater.animate(0.0f);
    EXPECT_EQ(probe->getState(), 3);
    stater.animate(0.5f); // turned again
    EXPECT_EQ(probe->getState(), 1);
}

TEST(Effect, KillerDeletesTheObjectWhenFinished)
{
    // The test holds both the list and the probe, so the probe outlives its removal and its parent
    // can still be asked for.
    auto list = std::make_shared<lumo::vo::VOList>();
    auto probe = std::make_shared<Probe>(0, 0, 20, 10);
    list->add(probe);
    TimerAnimator animator(100, {std::make_shared<Killer>(probe)});
    animator.update(50);
    EXPECT_EQ(probe->getParent(), list.get());
    // Brings the clock to 101 of 100 ms. Halfway the object was still in its list; only the end
    // takes it out.
    animator.update(51);
    EXPECT_TRUE(animator.finished());
    EXPECT_EQ(probe->getParent(), nullptr);
}

TEST(Effect, ObjectsOfTheWrongKindAreRefused)
{
    auto plain = std::make_shared<lumo::test::effect::Plain>();
    EXPECT_THROW(Enabler{plain}, lumo::core::ClassCastException);
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_THROW((Stater{plain, 2}), lumo::core::ClassCastException);
    EXPECT_THROW((Fade{nullptr, 0.5f}), lumo::core::NullPointerException);
}

// Made by the registry, an effect has no object until it is given one: run to its end without one, it touches
// nothing and still ends, so that its animator drops it; given one afterwards, it acts on that object.
TEST(Effect, WithoutAnObjectNothingHappensUntilOneIsGiven)
{
    auto list = std::make_shared<lumo::vo::VOList>();
    auto probe = std::make_shared<Probe>(0, 0, 20, 10);
    list->add(probe);
    probe->setAlpha(0.8f);
    auto fade = std::make_shared<Fade>();
    auto killer = std::make_shared<Killer>();
    TimerAnimator idle(100, {fade, killer});
    // One update past the end is enough to animate and finish both effects. The probe's alpha and
    // parent are checked afterwards to show that neither was touched.
    idle.update(101);
    EXPECT_TRUE(idle.finished());
    EXPECT_TRUE(fade->finished());
    EXPECT_TRUE(killer->finished());
    EXPECT_FLOAT_EQ(probe->getAlpha(), 0.8f);
    EXPECT_EQ(probe->getParent(), list.get());

    // A new Killer rather than the finished one above; it gets its object before its animator
    // runs.
    auto given = std::make_shared<Killer>();
    given->setSource(probe);
    TimerAnimator kill(100, {given});
    kill.update(101);
    EXPECT_EQ(probe->getParent(), nullptr);
}

} // namespace
