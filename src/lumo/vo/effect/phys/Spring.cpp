/*
 * Each update advances the two axes independently on the spring's own copy of the position, then
 * moves the object there. Moves made by other code are therefore overwritten, not taken in.
 */
#include "lumo/vo/effect/phys/Spring.h"

#include "lumo/core/Exceptions.h"
#include "lumo/geom/Point.h"
#include "lumo/util/Numeric.h"
#include "lumo/vo/VObject.h"

namespace lumo::vo::effect::phys {

using util::Numeric;

namespace {

// One axis: the spring force less the damping, then a whole-pixel step of the position.
void step(float target, float& position, float& velocity, float stiffness, float damping, float s)
{
    const float a = (target - position) * stiffness - velocity * damping;
    const float dv = a * s;
    // Half of dv gives the average velocity over the step, so velocity must be updated afterwards.
    // With a distance of 100, stiffness 10, no damping and 0.1 s from rest, dv is 100 and the
    // position advances 5.
    position += static_cast<float>(Numeric::toInt(velocity * s + dv * s * 0.5f));
    velocity += dv;
}

} // namespace

Spring::Spring(std::shared_ptr<VObject> object, std::int32_t x, std::int32_t y, float kfx, float kfy, float kvx,
               float kvy)
    : pos(static_cast<float>(x), static_cast<float>(y)), kf(kfx, kfy), kv(kvx, kvy), src(std::move(object))
{
    if (!src)
        throw core::NullPointerException("no object for the spring");
    srcpos.move(static_cast<float>(src->x), static_cast<float>(src->y));
}

bool Spring::update(std::int64_t dt)
{
    // Milliseconds become seconds, the unit that stiffness, damping and velocity are based on.
    const auto s = static_cast<float>(static_cast<double>(dt) * 0.001);
    step(pos.x, srcpos.x, v.x, kf.x, kv.x, s);
    step(pos.y, srcpos.y, v.y, kf.y, kv.y, s);
    if (src)
        src->move(geom::Point(Numeric::toInt(srcpos.x), Numeric::toInt(srcpos.y)));
    return false;
}

} // namespace lumo::vo::effect::phys
