#include "lumo/vo/effect/Move.h"

#include "lumo/vo/VObject.h"

namespace lumo::vo::effect {

// The offset becomes an absolute destination once, here: from x = 10 with dx = 5, the flight
// always ends at 15.
Move::Move(std::shared_ptr<VObject> object, std::int32_t dx, std::int32_t dy, std::int32_t dz)
    : Fly(object, required(object).getPos().translated(dx, dy, dz))
{}

Move::Move(std::shared_ptr<VObject> object, const ZPoint& delta) : Move(std::move(object), delta.x, delta.y, delta.z) {}

} // namespace lumo::vo::effect
