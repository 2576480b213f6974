/*
 * Both ways of attaching an object, the constructors and setSource, run the same kind check, and
 * animate relies on it for its unchecked cast.
 */
#include "lumo/vo/effect/Enabler.h"

#include "lumo/core/Exceptions.h"
#include "lumo/ivo/IVObject.h"

namespace lumo::vo::effect {

namespace {

ivo::IVObject& interactive(const std::shared_ptr<VObject>& object)
{
    if (!object)
        throw core::NullPointerException("no object for the effect");
    auto* result = dynamic_cast<ivo::IVObject*>(object.get());
    if (result == nullptr)
        throw core::ClassCastException(object->toString() + " is not an interactive object");
    return *result;
}

} // namespace

Enabler::Enabler(std::shared_ptr<VObject> object) : Enabler(std::move(object), false) {}

// The object is copied, not moved, because the neighbouring argument reads it and arguments have
// no fixed evaluation order. A null object throws here, since its current setting is needed.
Enabler::Enabler(std::shared_ptr<VObject> object, bool to) : Enabler(object, interactive(object).enabled(), to) {}

Enabler::Enabler(std::shared_ptr<VObject> object, bool from, bool to) : from(from), to(to)
{
    setSource(std::move(object));
}

void Enabler::setSource(std::shared_ptr<VObject> object)
{
    // Null skips the check, so the three-argument constructor accepts it and animate then does
    // nothing.
    if (object)
        interactive(object);
    Effect::setSource(std::move(object));
}

void Enabler::animate(float t)
{
    // The kind was checked when the object was set.
    if (src)
        static_cast<ivo::IVObject&>(*src).setEnabled(t < 1.0f ? from : to);
}

} // namespace lumo::vo::effect
