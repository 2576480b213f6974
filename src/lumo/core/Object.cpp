#include "lumo/core/Object.h"

#include "lumo/core/ClassName.h"
#include "lumo/core/EventHandler.h"
#include "lumo/core/Timed.h"
#include "lumo/core/Updatable.h"

#include <cstdio>

namespace lumo::core {

namespace {

// Only an object owned by a shared_ptr is known to be fully constructed.
bool complete(const Object& object)
{
    return !object.weak_from_this().expired();
}

} // namespace

Object::Kinds::Found Object::kinds()
{
    return kindCache.find(this, [this] { return complete(*this); });
}

const Object::Kinds::Entry* Object::kindRecord()
{
    return kindCache.get(this, [this] { return complete(*this); });
}

bool Object::equals(const Object& other) const
{
    return this == &other;
}

std::int32_t Object::hashCode() const
{
    // Folding the address keeps the value stable for the object's life; objects are at least 8-aligned.
    const auto address = reinterpret_cast<std::uintptr_t>(this) >> 3;
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(address ^ (address >> 32)));
}

std::string Object::toString() const
{
    char hex[16];
    std::snprintf(hex, sizeof hex, "%x", static_cast<std::uint32_t>(hashCode()));
    return ClassName::full(*this) + "@" + hex;
}

std::string Object::toString(const Object* object)
{
    return object != nullptr ? object->toString() : "null";
}

bool Object::equals(const Object* a, const Object* b)
{
    if (a == nullptr || b == nullptr)
        return a == b;
    return a->equals(*b);
}

} // namespace lumo::core
