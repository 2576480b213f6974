#pragma once

#include "lumo/core/KindCache.h"

#include <cstdint>
#include <memory>
#include <string>

namespace lumo::core {

class EventHandler;
class EventProxy;
class Timed;
class Updatable;

// The root of the engine's shared objects: identity, equality, hash and a text form for log lines. Objects
// that serve as event sources or handlers are owned by std::shared_ptr, so that events can refer to them
// without keeping them alive (weak_from_this).
class Object : public std::enable_shared_from_this<Object> {
public:
    Object() = default;
    Object(const Object&) = default;
    Object& operator=(const Object&) = default;
    virtual ~Object() = default;

    // Identity unless a class defines value equality.
    virtual bool equals(const Object& other) const;

    // An identity hash unless a class defines one matching equals.
    virtual std::int32_t hashCode() const;

    // Class name, an at sign and the hash in lower-case hexadecimal.
    virtual std::string toString() const;

    // The text of an object that may be absent: "null" for none.
    static std::string toString(const Object* object);

    // Equality of two references that may be absent: two absent ones are equal.
    static bool equals(const Object* a, const Object* b);

    // The interfaces the task lists and the event queue ask about, null when the object has none. Worked out
    // once per object (see KindCache), so the frame walks need no dynamic_cast.
    Updatable* asUpdatable() { return kinds().updatable; }
    const Timed* asTimed() { return kinds().timed; }
    EventHandler* asEventHandler() { return kinds().eventHandler; }
    EventProxy* asEventProxy() { return kinds().eventProxy; }

private:
    struct Kinds {
        Updatable* updatable = nullptr;
        const Timed* timed = nullptr;
        EventHandler* eventHandler = nullptr;
        EventProxy* eventProxy = nullptr;
    };

    Kinds kinds();

    KindCache<Kinds> kindCache;
};

} // namespace lumo::core
