/*
 * Each call turns the object by the rate's change since the last one, so calls depend on their
 * order and on lastRate.
 */
#include "lumo/vo/effect/Rotate.h"

#include "lumo/vo/VObject.h"

namespace lumo::vo::effect {

Rotate::Rotate(std::shared_ptr<VObject> object, float angle)
    : Rotate(object, angle, required(object).getAlign().x, required(object).getAlign().y)
{}

Rotate::Rotate(std::shared_ptr<VObject> object, float angle, float ax, float ay)
    : Effect(std::move(object)), adelta(angle), anchor(ax, ay)
{}

void Rotate::animate(float t)
{
    if (!src)
        return;
    // -1 marks that no call has been made yet. Rates 0.25 and then 0.75 turn by 0.25 and 0.5 of
    // the angle.
    const float d = lastRate == -1.0f ? t : t - lastRate;
    src->rotate(adelta * d, anchor.x, anchor.y);
    lastRate = t;
}

} // namespace lumo::vo::effect
