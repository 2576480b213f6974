/*
 * These tests feed attribute lists to an animator's init and check the state it leaves. The base
 * class's reading is tested through a minimal subclass, and TimerAnimator is then shown to read
 * far less of the same element.
 */
#include "lumo/core/Animator.h"
#include "lumo/core/TimerAnimator.h"

#include "lumo/event/LUMOEvent.h"
#include "lumo/test/AttributeList.h"
#include "lumo/xml/Attributes.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using lumo::core::Animator;
using lumo::core::TimerAnimator;
using lumo::test::attributes;
using lumo::xml::Attributes;

// The smallest animator that keeps the base class's reading of its element.
class PlainAnimator : public Animator {
public:
    // The overrides only return fixed answers or do nothing, so whatever the tests observe comes
    // from the base class.
    float getRate() const override { return 0; }
    void reset() override {}
    bool autokill() const override { return true; }
    void setAutokill(bool) override {}
};

TEST(AnimatorInit, ReadsEventDirectionAndLoops)
{
    auto animator = std::make_shared<PlainAnimator>();
    // The event id is accepted in hexadecimal, 0x10 being 16, and direction 2 stands for BACKWARD.
    animator->init(attributes({{"eventid", "0x10"}, {"dir", "2"}, {"repeat", "3"}, {"loops", "4"}, {"start", "true"}}),
                   nullptr);
    auto event = std::dynamic_pointer_cast<lumo::event::LUMOEvent>(animator->getEvent());
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(event->getID(), 16);
    EXPECT_EQ(event->getVoID(), -1);
    // The event names the animator itself as its source.
    EXPECT_EQ(event->getSource(), animator);
    EXPECT_EQ(animator->getDirection(), Animator::Direction::BACKWARD);
    // "loops" goes through loop(count), which sets CYCLE: the "repeat" read just before does not survive.
    EXPECT_EQ(animator->getRepeat(), Animator::Repeat::CYCLE);
    EXPECT_EQ(animator->getRepCount(), 4);
    EXPECT_TRUE(animator->started());
}

// An element without attributes gets no event and is not started, yet it still becomes a cycle; a
// count of -1 stands for no limit.
TEST(AnimatorInit, WithoutLoopsBecomesAnEndlessCycle)
{
    auto animator = std::make_shared<PlainAnimator>();
    animator->init(attributes({}), nullptr);
    EXPECT_EQ(animator->getEvent(), nullptr);
    EXPECT_EQ(animator->getRepeat(), Animator::Repeat::CYCLE);
    EXPECT_EQ(animator->getRepCount(), -1);
    EXPECT_FALSE(animator->started());
}

// The "loops" and "eventid" given here leave no trace: the repeat mode stays NONE, where the base
// class would set CYCLE, and no event is created.
TEST(AnimatorInit, TimerAnimatorReadsOnlyAutokillAndStart)
{
    auto animator = std::make_shared<TimerAnimator>(1000);
    animator->init(attributes({{"autokill", "false"}, {"start", "true"}, {"loops", "3"}, {"eventid", "5"}}), nullptr);
    EXPECT_FALSE(animator->autokill());
    EXPECT_TRUE(animator->started());
    EXPECT_EQ(animator->getRepeat(), Animator::Repeat::NONE);
    EXPECT_EQ(animator->getEvent(), nullptr);
}

} // namespace
