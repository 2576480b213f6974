/*
 * The constructors store the settings through SetScale, and animate bends the rate if asked, then
 * interpolates the factor used for both axes.
 */
#include "lumo/vo/effect/Scale.h"

#include "lumo/vo/VObject.h"

namespace lumo::vo::effect {

Scale::Scale(std::shared_ptr<VObject> object, float from, float to) : Scale(std::move(object), from, to, false, true) {}

Scale::Scale(std::shared_ptr<VObject> object, float from, float to, bool dynamic, bool forward)
    : Effect(std::move(object))
{
    // The member is passed because the parameter has already been moved from.
    SetScale(src, from, to, dynamic, forward);
}

void Scale::SetScale(const std::shared_ptr<VObject>&, float fromValue, float toValue, bool dynamic, bool forward)
{
    from = fromValue;
    to = toValue;
    isDynamic = dynamic;
    isForward = forward;
}

void Scale::animate(float t)
{
    if (!src)
        return;
    float r = t;
    if (isDynamic) {
        const float rest = 1.0f - t;
        // At a rate of 0.5, r is 0.25 forward and 0.75 backward; from 1 to 3 that gives factors
        // 1.5 and 2.5.
        r = isForward ? t * t : 1.0f - rest * rest;
    }
    const float s = from + r * (to - from);
    src->scaleTo(s, s);
}

} // namespace lumo::vo::effect
