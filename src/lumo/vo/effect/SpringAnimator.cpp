/*
 * Bends the incoming rate into an oscillating one and passes it to the driven task; the log note
 * is written even when there is no task.
 */
#include "lumo/vo/effect/SpringAnimator.h"

#include "lumo/core/Log.h"
#include "lumo/util/Numeric.h"

#include <cmath>
#include <numbers>

namespace lumo::vo::effect {

using util::Numeric;

SpringAnimator::SpringAnimator(std::shared_ptr<core::Animated> task, float k)
    : angle(static_cast<float>(static_cast<double>(k) * std::numbers::pi + std::numbers::pi / 2)), src(std::move(task))
{}

void SpringAnimator::animate(float t)
{
    const float a = angle * t;
    const double rest = 1.0 - static_cast<double>(t);
    // The factor rest fades the swing out, so r is 1 at the end for any angle. With k = 1 and t =
    // 2/3, a is π and r = 2/3 + 2 * 1/3 = 4/3.
    const auto r = static_cast<float>(static_cast<double>(t) + (1.0 - std::cos(static_cast<double>(a))) * rest);
    core::Log::note(this, "anm : " + Numeric::shortestText(t) + " a=" + Numeric::shortestText(a) +
                              " r=" + Numeric::shortestText(r));
    if (src)
        src->animate(r);
}

} // namespace lumo::vo::effect
