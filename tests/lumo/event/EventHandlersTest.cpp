/*
 * Checks that EventHandlers finds the handler type registered for a key by the key's value, that a
 * later registration wins, that an unknown key gives nothing and that a null key throws.
 */
#include "lumo/event/EventHandlers.h"
#include "lumo/core/Exceptions.h"

#include <gtest/gtest.h>

namespace {

using namespace lumo;
using event::EventHandlers;

// Keys equal by value, as a name would be.
class Key : public core::Object {
public:
    explicit Key(int value) : value(value) {}
    bool equals(const core::Object& other) const override
    {
        // An object of another class makes the cast null and so counts as unequal.
        const auto* key = dynamic_cast<const Key*>(&other);
        return key != nullptr && key->value == value;
    }
    // Equal keys must have equal hashes for a hashed lookup to find them.
    std::int32_t hashCode() const override { return value; }

private:
    int value;
};

struct HandlerA {};
struct HandlerB {};

TEST(EventHandlers, LaterAddForAnEqualKeyReplaces)
{
    EventHandlers::add(std::make_shared<Key>(1001), typeid(HandlerA));
    EXPECT_EQ(EventHandlers::get(std::make_shared<Key>(1001)), std::type_index(typeid(HandlerA)));
    EventHandlers::add(std::make_shared<Key>(1001), typeid(HandlerB));
    EXPECT_EQ(EventHandlers::get(std::make_shared<Key>(1001)), std::type_index(typeid(HandlerB)));
    EXPECT_EQ(EventHandlers::get(std::make_shared<Key>(1002)), std::nullopt);
    EXPECT_THROW(EventHandlers::get(nullptr), core::NullPointerException);
}

} // namespace
