/*
 * Turns the animation rate into a triangle wave and sets the object's alpha from it, between two
 * values fixed at construction.
 */
#include "lumo/vo/effect/Blink.h"

#include "lumo/util/Numeric.h"
#include "lumo/vo/VObject.h"

namespace lumo::vo::effect {

Blink::Blink(std::shared_ptr<VObject> object) : Blink(std::move(object), 1, false) {}

Blink::Blink(std::shared_ptr<VObject> object, std::int32_t count) : Blink(std::move(object), count, false) {}

Blink::Blink(std::shared_ptr<VObject> object, std::int32_t count, bool in) : Effect(object), count(count)
{
    const float alpha = required(object).getAlpha();
    srcAlpha = in ? 0.0f : alpha;
    dstAlpha = in ? alpha : 0.0f;
}

void Blink::animate(float t)
{
    if (!src)
        return;
    const float b = t * (static_cast<float>(count) + 1.0f);
    const std::int32_t c = util::Numeric::toInt(b);
    const float f = b - static_cast<float>(c);
    // Odd half-waves run backwards. With count 1, t 0.75 gives b 1.5 and phase 0.5; t 1 gives b 2
    // and phase 0.
    const float phase = (c & 1) != 0 ? 1.0f - f : f;
    src->setAlpha(srcAlpha + phase * (dstAlpha - srcAlpha));
}

} // namespace lumo::vo::effect
