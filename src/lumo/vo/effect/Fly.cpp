/*
 * The endpoints are fixed at construction, and each frame interpolates the three axes separately
 * between them.
 */
#include "lumo/vo/effect/Fly.h"

#include "lumo/util/Numeric.h"
#include "lumo/vo/VObject.h"

namespace lumo::vo::effect {

using util::Numeric;

Fly::Fly(std::shared_ptr<VObject> object, const ZPoint& to) : Fly(object, required(object).getPos(), to) {}

Fly::Fly(std::shared_ptr<VObject> object, const ZPoint& from, const ZPoint& to)
    : Effect(std::move(object)), from(from), to(to)
{}

void Fly::animate(float t)
{
    if (!src)
        return;
    const std::int32_t x = Numeric::between(from.x, to.x, t);
    const std::int32_t y = Numeric::between(from.y, to.y, t);
    const std::int32_t z = Numeric::between(from.z, to.z, t);
    // The comparison is with where the object is now, not with the last computed point, so a
    // displacement by other code is undone on the next call.
    if (x != src->x || y != src->y || z != src->z)
        src->move(x, y, z);
}

} // namespace lumo::vo::effect
