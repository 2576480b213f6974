#pragma once

#include "lumo/vo/ZPoint.h"
#include "lumo/vo/effect/Effect.h"

#include <vector>

namespace lumo::vo::effect {

// Carries the object along a polyline; every segment takes the same share of the rate, whatever its length.
// The object is moved on every call. An empty path does nothing.
class MovePath : public Effect {
public:
    MovePath() = default;
    // The points are copied.
    MovePath(std::shared_ptr<VObject> object, const std::vector<ZPoint>& points);

    void animate(float t) override;

protected:
    std::vector<ZPoint> path;
};

} // namespace lumo::vo::effect
