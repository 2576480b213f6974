/*
 * Exercises a registry that maps names to object factories, using a small class that counts its
 * init calls and adds up the "rotate" value it reads. Each test asks for an object by explicit
 * name, by the "class" attribute of a set, or by the name of a definition held in the resources.
 * The first way answers null on failure, the other two throw. The log is turned to a string stream
 * before each test, so failures can be read back, and returned to standard output afterwards.
 */
#include "lumo/xml/Registry.h"

#include "lumo/core/Exceptions.h"
#include "lumo/core/Log.h"
#include "lumo/engine/DataRes.h"
#include "lumo/xml/Attributes.h"

#include <gtest/gtest.h>

#include <iostream>
#include <sstream>

using lumo::core::Log;
using lumo::core::NullPointerException;
using lumo::core::NumberFormatException;
using lumo::engine::DataRes;
using lumo::xml::Attributes;
using lumo::xml::Registry;

namespace {

// Stands for a visual object: counts its init calls and turns by "rotate" each time, as a state-changing
// setting does.
class Thing {
public:
    // A virtual member makes the class polymorphic, which the dynamic_cast to Other needs.
    virtual ~Thing() = default;
    int inits = 0;
    float rotation = 0;
    void init(const std::shared_ptr<Attributes>& attributes, const std::shared_ptr<DataRes>&)
    {
        ++inits;
        // Adding instead of assigning makes a repeated init visible: 0.5 gives 0.5 after one call
        // and 1.0 after two. A value that is no number fails here, inside init.
        rotation += attributes->get("rotate", 0.0f);
    }
};

class Other : public Thing {};

// GoogleTest builds a new fixture for each test, so entries and attributes changed by one test do
// not reach the next.
class RegistryTest : public ::testing::Test {
protected:
    Registry<Thing> registry;
    std::shared_ptr<DataRes> resources = std::make_shared<DataRes>();
    std::shared_ptr<Attributes> attributes = std::make_shared<Attributes>();
    std::shared_ptr<std::ostringstream> log = std::make_shared<std::ostringstream>();

    void SetUp() override
    {
        registry.add<Thing>("image");
        attributes->set("rotate", "0.5");
        Log::setStream(log);
    }

    void TearDown() override
    {
        // The empty deleter keeps the shared pointer from deleting std::cout, which it does not
        // own.
        Log::setStream(Log::Stream(&std::cout, [](std::ostream*) {}));
    }
};

TEST_F(RegistryTest, NamesMatchWithoutLetterCaseAndLaterEntriesReplace)
{
    EXPECT_TRUE(registry.get("Image"));
    EXPECT_TRUE(registry.get("IMAGE"));
    EXPECT_FALSE(registry.get("imag"));
    registry.add<Other>("IMAGE");
    // The entry added as "IMAGE" has taken the place of "image", so the lower-case name now makes
    // an Other.
    EXPECT_NE(dynamic_cast<Other*>(registry.create("image", attributes, resources).get()), nullptr);
}

TEST_F(RegistryTest, ByNameInitialisesOnceByClassTwice)
{
    const auto once = registry.create("image", attributes, resources);
    ASSERT_TRUE(once);
    EXPECT_EQ(once->inits, 1);
    EXPECT_EQ(once->rotation, 0.5f);

    attributes->set("class", "Image");
    const auto twice = registry.create(attributes, resources);
    EXPECT_EQ(twice->inits, 2);
    EXPECT_EQ(twice->rotation, 1.0f);

    resources->setRefData("knob", attributes);
    EXPECT_EQ(registry.create(std::string("KNOB"), resources)->inits, 2);
}

TEST_F(RegistryTest, FailuresByName)
{
    EXPECT_EQ(registry.create("nothing", attributes, resources), nullptr);
    // An unknown name is an ordinary answer and leaves no log line, unlike the failing init and
    // the empty factory below.
    EXPECT_TRUE(log->str().empty());

    attributes->set("rotate", "x");
    EXPECT_EQ(registry.create("image", attributes, resources), nullptr);
    EXPECT_NE(log->str().find("[E] : NumberFormatException"), std::string::npos) << log->str();

    registry.add("broken", [] { return std::shared_ptr<Thing>(); });
    EXPECT_EQ(registry.create("broken", attributes, resources), nullptr);
    EXPECT_NE(log->str().find("cannot make an object of the class registered as broken"), std::string::npos);
}

TEST_F(RegistryTest, FailuresByClass)
{
    // The set has no "class" attribute yet; a class that is not registered ends in the same
    // exception.
    EXPECT_THROW(registry.create(attributes, resources), NullPointerException);
    attributes->set("class", "nothing");
    EXPECT_THROW(registry.create(attributes, resources), NullPointerException);
    attributes->set("class", "image");
    attributes->set("rotate", "x");
    EXPECT_THROW(registry.create(attributes, resources), NumberFormatException);
    // On this way the failure is both logged and thrown, where creation by name logs it and
    // returns null.
    EXPECT_NE(log->str().find("[E] : NumberFormatException"), std::string::npos) << log->str();

    EXPECT_THROW(registry.create(std::string("undefined"), resources), NullPointerException);
    // The definition is found here but names no class, which fails just as an undefined definition
    // does.
    auto noClass = std::make_shared<Attributes>();
    resources->setRefData("plain", noClass);
    EXPECT_THROW(registry.create(std::string("plain"), resources), NullPointerException);
}

} // namespace
