/*
 * Attaching an object checks that it has a Stateable side, which animate then uses without a null
 * test. Between calls animate remembers the rate and its direction to notice a turn.
 */
#include "lumo/vo/effect/Stater.h"

#include "lumo/core/Exceptions.h"
#include "lumo/ivo/Stateable.h"
#include "lumo/vo/VObject.h"

#include <utility>

namespace lumo::vo::effect {

namespace {

ivo::Stateable& stateable(const std::shared_ptr<VObject>& object)
{
    if (!object)
        throw core::NullPointerException("no object for the effect");
    auto* result = object->asStateable();
    if (result == nullptr)
        throw core::ClassCastException(object->toString() + " is not a Stateable");
    return *result;
}

} // namespace

Stater::Stater(std::shared_ptr<VObject> object, std::int32_t to) : Stater(object, stateable(object).getState(), to) {}

// A null object is accepted here, while the two-argument constructor throws because it must read
// the current state.
Stater::Stater(std::shared_ptr<VObject> object, std::int32_t from, std::int32_t to) : from(from), to(to)
{
    setSource(std::move(object));
}

void Stater::setSource(std::shared_ptr<VObject> object)
{
    if (object)
        stateable(object);
    Effect::setSource(std::move(object));
}

void Stater::animate(float t)
{
    if (!src)
        return;
    const float c = lastdir != 0 ? t - lastrate : t;
    const std::int32_t dir = c > 0.0f ? 1 : -1;
    // The exchange lasts until the next turn, so the backward run keeps showing the state reached
    // at 1. From 0 to 3, rates 0.5, 1, 0.5 show 0, 3, 3.
    if (lastdir != 0 && lastdir != dir)
        std::swap(from, to);
    // Checked when the object was set.
    src->asStateable()->setState(t < 1.0f ? from : to);
    lastrate = t;
    lastdir = dir;
}

} // namespace lumo::vo::effect
