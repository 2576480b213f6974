#pragma once

#include "lumo/vo/effect/Fly.h"

#include <cstdint>

namespace lumo::vo::effect {

// A flight from the object's position by a fixed offset.
class Move : public Fly {
public:
    Move() = default;
    Move(std::shared_ptr<VObject> object, std::int32_t dx, std::int32_t dy, std::int32_t dz);
    Move(std::shared_ptr<VObject> object, const ZPoint& delta);
};

} // namespace lumo::vo::effect
