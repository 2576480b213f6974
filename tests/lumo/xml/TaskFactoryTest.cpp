/*
 * Checks the registry that turns effect names into effect objects. The tests make effects by name
 * or by the class attribute, then compare the dynamic type of the result with the expected one and
 * read the captured log. The registry is static, so a replaced entry outlasts the test that made
 * it unless the fixture puts the engine's entries back.
 */
#include "lumo/xml/TaskFactory.h"

#include "lumo/core/Exceptions.h"
#include "lumo/engine/DataRes.h"
#include "lumo/test/LogCapture.h"
#include "lumo/vo/effect/Blink.h"
#include "lumo/vo/effect/Burst.h"
#include "lumo/vo/effect/Enabler.h"
#include "lumo/vo/effect/Fade.h"
#include "lumo/vo/effect/Fly.h"
#include "lumo/vo/effect/Hider.h"
#include "lumo/vo/effect/Killer.h"
#include "lumo/vo/effect/Move.h"
#include "lumo/vo/effect/MovePath.h"
#include "lumo/vo/effect/Rotate.h"
#include "lumo/vo/effect/Shift.h"
#include "lumo/vo/effect/Stater.h"
#include "lumo/xml/Attributes.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <typeinfo>

namespace {

using lumo::engine::DataRes;
using lumo::xml::Attributes;
using lumo::xml::TaskFactory;
namespace fx = lumo::vo::effect;

struct NameCase {
    const char* name;
    // A reference, because std::type_info cannot be copied; what typeid yields lives until the
    // program ends, so the table may hold it.
    const std::type_info& type;
};

const NameCase engineNames[] = {
    {"blink", typeid(fx::Blink)},   {"BURST", typeid(fx::Burst)}, {"Enable", typeid(fx::Enabler)},
    {"fade", typeid(fx::Fade)},     {"fLy", typeid(fx::Fly)},     {"hide", typeid(fx::Hider)},
    {"kill", typeid(fx::Killer)},   {"move", typeid(fx::Move)},   {"PATH", typeid(fx::MovePath)},
    {"rotate", typeid(fx::Rotate)}, {"Shift", typeid(fx::Shift)}, {"state", typeid(fx::Stater)},
};

// The dynamic type of a made effect; taken here so that the call that makes it is not an operand of typeid.
const std::type_info& typeOf(const lumo::vo::effect::Effect& effect)
{
    return typeid(effect);
}

class TaskFactoryTest : public ::testing::Test {
protected:
    lumo::test::LogCapture log;
    std::shared_ptr<Attributes> attributes = std::make_shared<Attributes>();
    std::shared_ptr<DataRes> resources = std::make_shared<DataRes>();

    // Runs after each test, even one stopped by a failed ASSERT, so a replaced entry such as
    // "fade" making a Hider does not reach the next test.
    void TearDown() override { TaskFactory::Init(); }
};

TEST_F(TaskFactoryTest, EngineNamesMakeTheirEffectsInAnyLetterCase)
{
    for (const NameCase& c : engineNames) {
        const auto effect = TaskFactory::Create(c.name, attributes, resources);
        ASSERT_TRUE(effect) << c.name;
        EXPECT_EQ(typeOf(*effect), c.type) << c.name;
    }
    // "blin" is "blink" less its last letter: a name must match whole, not by its beginning.
    EXPECT_FALSE(TaskFactory::get("blin"));
    EXPECT_EQ(TaskFactory::Create("blin", attributes, resources), nullptr);
    // An unknown name gives null without a word in the log, unlike a known task that is not an
    // effect.
    EXPECT_TRUE(log.text().empty());
}

// The sub-animator and the timer animator are tasks but not effects: the names are known, the registry of
// effects cannot make them.
TEST_F(TaskFactoryTest, TasksThatAreNotEffectsAreFailures)
{
    for (const char* name : {"animate", "SubAnimate"}) {
        EXPECT_TRUE(TaskFactory::get(name)) << name;
        // The same name fails in two ways: the form that takes the name gives null, the form that
        // reads the class attribute throws.
        EXPECT_EQ(TaskFactory::Create(name, attributes, resources), nullptr) << name;
        attributes->set("class", name);
        EXPECT_THROW(TaskFactory::Create(attributes, resources), lumo::core::ClassCastException) << name;
    }
    EXPECT_NE(log.text().find("lumo::core::TimerAnimator is not an effect"), std::string::npos) << log.text();
    EXPECT_NE(log.text().find("lumo::vo::effect::SubAnimator is not an effect"), std::string::npos);
}

TEST_F(TaskFactoryTest, InitReadsAutokillAndLaterEntriesReplace)
{
    attributes->set("autokill", false);
    const auto effect = TaskFactory::Create("fade", attributes, resources);
    ASSERT_TRUE(effect);
    // The attribute was set before Create, so the made effect already carries it.
    EXPECT_FALSE(effect->autokill());

    // Registered in capitals and looked up in small letters: both spellings share one entry.
    TaskFactory::add<fx::Hider>("FADE");
    EXPECT_EQ(typeOf(*TaskFactory::Create("fade", attributes, resources)), typeid(fx::Hider));
    TaskFactory::Init(); // the engine's entry back
    EXPECT_EQ(typeOf(*TaskFactory::Create("fade", attributes, resources)), typeid(fx::Fade));

    attributes->set("class", "kill");
    EXPECT_EQ(typeOf(*TaskFactory::Create(attributes, resources)), typeid(fx::Killer));
}

} // namespace
