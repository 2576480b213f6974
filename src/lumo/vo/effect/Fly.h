#pragma once

#include "lumo/vo/ZPoint.h"
#include "lumo/vo/effect/Effect.h"

namespace lumo::vo::effect {

// Carries the object in a straight line from one position (with depth) to another, in whole pixels. It moves
// the object only when the position it computes differs from the object's, so a slow flight costs nothing on
// the frames where it stays on the same pixel.
class Fly : public Effect {
public:
    Fly() = default;
    // From the object's current position.
    Fly(std::shared_ptr<VObject> object, const ZPoint& to);
    Fly(std::shared_ptr<VObject> object, const ZPoint& from, const ZPoint& to);

    void animate(float t) override;

protected:
    ZPoint from;
    ZPoint to;
};

} // namespace lumo::vo::effect
