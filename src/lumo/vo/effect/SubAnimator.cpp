/*
 * Maps the rate linearly without clamping: 0.5 over [0.2, 0.6] reaches the task as 0.4.
 */
#include "lumo/vo/effect/SubAnimator.h"

namespace lumo::vo::effect {

SubAnimator::SubAnimator(std::shared_ptr<core::Animated> task, float from, float to)
    : from(from), src(std::move(task)), to(to)
{}

void SubAnimator::animate(float t)
{
    if (src)
        src->animate(from + (to - from) * t);
}

} // namespace lumo::vo::effect
