/*
 * The rate is scaled to the number of segments; its whole part picks the segment and its fraction
 * the place within it.
 */
#include "lumo/vo/effect/MovePath.h"

#include "lumo/util/Numeric.h"
#include "lumo/vo/VObject.h"

#include <algorithm>

namespace lumo::vo::effect {

using util::Numeric;

MovePath::MovePath(std::shared_ptr<VObject> object, const std::vector<ZPoint>& points) : Effect(std::move(object))
{
    path.reserve(points.size());
    for (const ZPoint& point : points)
        path.emplace_back(point);
}

void MovePath::animate(float t)
{
    if (!src || path.empty())
        return;
    const auto last = static_cast<std::int32_t>(path.size()) - 1;
    // With three points, last is 2: a rate of 0.75 gives f = 1.5, so the object is halfway between
    // the second and third points.
    const float f = t * static_cast<float>(last);
    // A rate outside [0, 1] (a caller's own, not an animator's) stays on the path's ends.
    const std::int32_t i = std::clamp(Numeric::toInt(f), 0, last);
    // The last point has no successor to interpolate towards, and a negative f would extrapolate
    // before the first point; both cases land exactly on a point. A single-point path always does.
    if (i < last && f >= 0.0f) {
        const ZPoint& a = path[static_cast<std::size_t>(i)];
        const ZPoint& b = path[static_cast<std::size_t>(i) + 1];
        const float part = f - static_cast<float>(i);
        src->move(Numeric::between(a.x, b.x, part), Numeric::between(a.y, b.y, part), Numeric::between(a.z, b.z, part));
    } else {
        const ZPoint& p = path[static_cast<std::size_t>(i)];
        src->move(p.x, p.y, p.z);
    }
}

} // namespace lumo::vo::effect
