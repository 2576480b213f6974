#include "game/effects/ItemFlight.h"

#include "lumo/core/Exceptions.h"
#include "lumo/util/Numeric.h"
#include "lumo/vo/VObject.h"

#include <string>
#include <utility>

namespace game::effects {

using lumo::util::Numeric;

namespace {

std::shared_ptr<lumo::vo::VObject> required(std::shared_ptr<lumo::vo::VObject> item)
{
    if (!item)
        throw lumo::core::NullPointerException(std::string("an item flight needs an item"));
    return item;
}

float rateOf(std::int64_t time)
{
    if (time <= 0)
        throw lumo::core::IllegalArgumentException("an item flight's times are above 0 ms, not " +
                                                   std::to_string(time));
    return 1.0f / static_cast<float>(time);
}

} // namespace

ItemFlight::ItemFlight(std::shared_ptr<lumo::vo::VObject> item, std::int64_t growTime, float grown)
    : TimerAnimator(growTime), item(required(std::move(item))), growEnd(static_cast<float>(growTime)),
      growRate(rateOf(growTime)), grown(grown)
{}

ItemFlight::ItemFlight(std::shared_ptr<lumo::vo::VObject> item, std::int64_t growTime, float grown,
                       const Landing& landing)
    : ItemFlight(std::move(item), growTime, grown)
{
    flightRate = rateOf(landing.time);
    setMaxTime(growTime + landing.time);
    lands = true;
    from = this->item->getPos();
    to = landing.at;
    fromAlpha = this->item->getAlpha();
    alphaChange = landing.alpha - fromAlpha;
    landedScale = landing.scale;
}

bool ItemFlight::update(std::int64_t dt)
{
    if (!started())
        return finished();
    const auto step = static_cast<float>(dt);
    t += speed < 0.0f ? step : speed * step;
    // A task list steps its tasks from the last added back, so the flight's step comes before the growth's in a
    // frame that has both: the growth ending in such a frame leaves the item at its grown size for that frame.
    if (lands) {
        if (t > maxt)
            land();
        else if (t >= growEnd)
            fly(clamped((t - growEnd) * flightRate));
    }
    if (growing) {
        if (t > growEnd) {
            growing = false;
            grow(1.0f);
        } else if (t >= 0.0f) {
            grow(clamped(t * growRate));
        }
    }
    if (finished())
        TimerAnimator::finish();
    return finished();
}

bool ItemFlight::finish()
{
    if (!started())
        return false;
    if (growing) {
        growing = false;
        grow(1.0f);
    }
    if (lands)
        land();
    return TimerAnimator::finish();
}

void ItemFlight::land()
{
    if (landed)
        return;
    landed = true;
    fly(1.0f);
    item->deleteObject();
}

void ItemFlight::grow(float rate)
{
    const float s = 1.0f + rate * (grown - 1.0f);
    item->scaleTo(s, s);
}

void ItemFlight::fly(float rate)
{
    item->setAlpha(fromAlpha + rate * alphaChange);
    const float s = grown + rate * (landedScale - grown);
    item->scaleTo(s, s);
    const std::int32_t x = Numeric::between(from.x, to.x, rate);
    const std::int32_t y = Numeric::between(from.y, to.y, rate);
    const std::int32_t z = Numeric::between(from.z, to.z, rate);
    // Only a step onto another pixel moves it: a slow flight costs nothing on the frames it stays put.
    if (x != item->x || y != item->y || z != item->z)
        item->move(x, y, z);
}

} // namespace game::effects
