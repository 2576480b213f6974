/*
 * Each call computes the alpha afresh from the rate and the stored start, so repeated or skipped
 * rates leave no error behind.
 */
#include "lumo/vo/effect/Fade.h"

#include "lumo/vo/VObject.h"

namespace lumo::vo::effect {

Fade::Fade(std::shared_ptr<VObject> object, float to) : Fade(object, required(object).getAlpha(), to) {}

Fade::Fade(std::shared_ptr<VObject> object, float from, float to)
    : Effect(std::move(object)), srcAlpha(from), dstAlpha(to), deltaAlpha(to - from)
{}

void Fade::animate(float t)
{
    // From 1 to 0.25, a rate of 0.5 gives 1 + 0.5 * -0.75 = 0.625.
    if (src)
        src->setAlpha(srcAlpha + t * deltaAlpha);
}

} // namespace lumo::vo::effect
