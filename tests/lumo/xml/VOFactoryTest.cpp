/*
 * Checks the registry that makes scene objects from names. Each lookup form is tried with known
 * and unknown names, and a counting test object shows how often a form initialises what it makes.
 * The registry is static and keeps entries between tests, so a test registers the names it needs
 * itself and does not lean on another having run.
 */
#include "lumo/xml/VOFactory.h"
#include "lumo/core/Exceptions.h"
#include "lumo/test/AttributeList.h"
#include "lumo/test/LogCapture.h"
#include "lumo/vo/VOClipList.h"
#include "lumo/vo/VOList.h"
#include "lumo/xml/Attributes.h"

#include "../vo/ContainerTestObjects.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace lumo;
using xml::VOFactory;

// Counts its inits and shows its rotation.
class Counted : public test::scene::Box {
public:
    Counted() : Box("counted", sink(), 0, 0, 0, 10, 10) {}
    void init(const std::shared_ptr<xml::Attributes>& attributes,
              const std::shared_ptr<engine::DataRes>& resources) override
    {
        // Counted before the base runs, so an init that throws is counted too.
        ++inits;
        Box::init(attributes, resources);
    }
    // A local static is built on first use, so it is ready whenever a Counted is first made, and
    // all of them write to the same journal.
    static test::scene::Journal& sink()
    {
        static test::scene::Journal journal;
        return journal;
    }
    int inits = 0;
};

// An element that turns its object by 0.5, naming the given class (none when null).
std::shared_ptr<xml::Attributes> rotated(const char* className)
{
    // Without a class entry the attributes suit the forms that are given the name apart.
    if (className == nullptr)
        return test::attributes({{"rotate", "0.5"}});
    return test::attributes({{"class", className}, {"rotate", "0.5"}});
}

TEST(VOFactory, EngineEntriesAndCaseInsensitiveNames)
{
    for (const char* name : {"list", "LIST", "List"}) {
        const VOFactory::Factory factory = VOFactory::get(name);
        ASSERT_TRUE(factory) << name;
        EXPECT_NE(std::dynamic_pointer_cast<vo::VOList>(factory()), nullptr) << name;
    }
    EXPECT_NE(std::dynamic_pointer_cast<vo::VOClipList>(VOFactory::get("ClipRect")()), nullptr);
    EXPECT_FALSE(VOFactory::get("lis"));
}

// The rotation adds up over inits, so it shows their number as well as the counter does: two inits
// turn by 0.5 + 0.5 = 1.0, one by 0.5.
TEST(VOFactory, ClassAttributeInitialisesTwiceTheNamedFormOnce)
{
    VOFactory::add<Counted>("test.counted");
    auto twice = std::dynamic_pointer_cast<Counted>(VOFactory::Create(rotated("Test.Counted"), nullptr));
    ASSERT_NE(twice, nullptr);
    EXPECT_EQ(twice->inits, 2);
    EXPECT_FLOAT_EQ(twice->angle(), 1.0f);

    auto once = std::dynamic_pointer_cast<Counted>(VOFactory::Create("TEST.COUNTED", rotated(nullptr), nullptr));
    ASSERT_NE(once, nullptr);
    EXPECT_EQ(once->inits, 1);
    EXPECT_FLOAT_EQ(once->angle(), 0.5f);

    VOFactory factory; // the instance forms are the same operations
    auto viaInstance = std::dynamic_pointer_cast<Counted>(factory.create(rotated("test.counted"), nullptr));
    ASSERT_NE(viaInstance, nullptr);
    EXPECT_EQ(viaInstance->inits, 2);
}

TEST(VOFactory, UnregisteredNames)
{
    test::LogCapture log;
    EXPECT_EQ(VOFactory::Create("test.unknown", rotated(nullptr), nullptr), nullptr);
    VOFactory factory;
    EXPECT_EQ(factory.create(std::string("test.unknown"), rotated(nullptr), nullptr), nullptr);
    // Given an unknown name directly, the factory returns null and logs nothing.
    EXPECT_TRUE(log.lines().empty());

    // By attributes, both an unknown class and no class at all throw.
    EXPECT_THROW(VOFactory::Create(rotated("test.unknown"), nullptr), core::NullPointerException);
    EXPECT_THROW(VOFactory::Create(rotated(nullptr), nullptr), core::NullPointerException);
}

TEST(VOFactory, InitFailureIsLoggedAndGivesAbsent)
{
    // "much" is no number, so reading the rotation fails during init; the error ends up in the log
    // and not with the caller.
    VOFactory::add<Counted>("test.counted");
    auto bad = std::make_shared<xml::Attributes>();
    bad->set("rotate", "much");
    test::LogCapture log;
    EXPECT_EQ(VOFactory::Create("test.counted", bad, nullptr), nullptr);
    ASSERT_EQ(log.lines().size(), 1u);
    // Searching backwards from position 0 can match only there, so this tests how the line begins.
    EXPECT_EQ(log.lines()[0].rfind("[E] : ", 0), 0u) << log.lines()[0];
}

TEST(VOFactory, LaterRegistrationReplacesTheEarlier)
{
    VOFactory::add("test.swap", [] { return std::make_shared<vo::VOList>(); });
    VOFactory::add("TEST.SWAP", [] { return std::make_shared<Counted>(); });
    EXPECT_NE(std::dynamic_pointer_cast<Counted>(VOFactory::get("test.swap")()), nullptr);
}

} // namespace
