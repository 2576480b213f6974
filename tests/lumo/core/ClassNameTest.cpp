/*
 * Pins down how objects and failures are put into words: short and full class names, the kind,
 * text and trace of an exception, and the identity defaults of Object. The small classes declared
 * first are there to be named, from a named namespace, from inside another class and from an
 * unnamed namespace.
 */
#include "lumo/core/ClassName.h"
#include "lumo/core/Exceptions.h"
#include "lumo/core/Object.h"

#include <gtest/gtest.h>

// Stand-ins shaped like engine classes, in a namespace of their own so they never meet the real ones.
namespace lumo::naming {
class VOList : public core::Object {};

class Media {
public:
    class Cmd : public core::Object {};
};
} // namespace lumo::naming

namespace {

class LocalThing : public lumo::core::Object {};

TEST(ClassName, ShortNamesDropNamespacesAndJoinNestedClasses)
{
    EXPECT_EQ(lumo::core::ClassName::shortName(lumo::naming::VOList{}), "VOList");
    EXPECT_EQ(lumo::core::ClassName::full(lumo::naming::VOList{}), "lumo::naming::VOList");
    EXPECT_EQ(lumo::core::ClassName::shortName(lumo::naming::Media::Cmd{}), "Media$Cmd");
    EXPECT_EQ(lumo::core::ClassName::shortName(LocalThing{}), "LocalThing");
}

TEST(ClassName, FailureKindIsTheDynamicClass)
{
    // The const reference keeps the temporary alive as a whole NumberFormatException, so kind() is
    // asked through the base type and must still answer with the derived class.
    const lumo::core::RuntimeException& failure = lumo::core::NumberFormatException(std::string("x"));
    EXPECT_EQ(failure.kind(), "NumberFormatException");
    EXPECT_STREQ(failure.what(), "x");
    // A failure built without a message reads as the text "null", not as an empty string.
    EXPECT_STREQ(lumo::core::RuntimeException().what(), "null");
}

TEST(ClassName, TraceStartsWithKindAndMessageThenFramesThenCause)
{
    auto cause = std::make_shared<lumo::core::IllegalStateException>(std::string("inner"));
    lumo::core::RuntimeException failure(std::string("outer"), cause);
    const auto lines = failure.trace();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "lumo::core::RuntimeException: outer");
    EXPECT_EQ(lines[1].rfind("\tat ", 0), 0u);
    // Searched for, not indexed, because the number of frames before it depends on the build and
    // the platform.
    const auto causeLine = std::find(lines.begin(), lines.end(), "Caused by: lumo::core::IllegalStateException: inner");
    EXPECT_NE(causeLine, lines.end());
}

TEST(ClassName, ObjectDefaultsAreIdentity)
{
    auto a = std::make_shared<LocalThing>();
    auto b = std::make_shared<LocalThing>();
    EXPECT_TRUE(a->equals(*a));
    EXPECT_FALSE(a->equals(*b));
    EXPECT_TRUE(lumo::core::Object::equals(nullptr, nullptr));
    EXPECT_FALSE(lumo::core::Object::equals(a.get(), nullptr));
    EXPECT_EQ(lumo::core::Object::toString(nullptr), "null");
    // Compares the prefix alone; what follows the @ is left open.
    EXPECT_EQ(a->toString().rfind("(anonymous namespace)::LocalThing@", 0), 0u);
}

} // namespace
