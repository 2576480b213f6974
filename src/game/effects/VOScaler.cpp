/*
 * Replays a linear scale ramp on an image, driven by update. A delay is counted down first and its
 * end calls start, which sets the clock t to 0; later frames add to t, and the scale follows from
 * t's place within the cycle.
 */
#include "game/effects/VOScaler.h"

#include "lumo/core/Exceptions.h"
#include "lumo/core/Log.h"
#include "lumo/xml/Attributes.h"

#include <string>

namespace game::effects {

void VOScaler::finish()
{
    throw lumo::core::UnsupportedOperationException("Not supported yet.");
}

void VOScaler::setCurTime(std::int32_t /*ms*/)
{
    throw lumo::core::UnsupportedOperationException("Not supported yet.");
}

void VOScaler::start()
{
    started = true;
    t = 0;
}

bool VOScaler::update(std::int64_t dt)
{
    if (delay > 0) {
        delay -= dt;
        // The end of a delay starts the pulse even when "started" was read as false.
        if (delay <= 0)
            start();
        return false;
    }
    // Also keeps a time of 0 away from the divisions below.
    if (finished || !started || time <= 0)
        return false;
    t += dt;
    // With from 1, to 1.5 and time 1000, a t of 1250 is 250 into its cycle and gives 1.125.
    const float s = from + (to - from) * static_cast<float>(t % time) / static_cast<float>(time);
    scaleTo(s, s);
    // The scale stays where this frame put it: the last pulse does not snap to "to".
    if (loops != -1 && t / time >= loops)
        finished = true;
    return false;
}

void VOScaler::init(const std::shared_ptr<lumo::xml::Attributes>& attributes,
                    const std::shared_ptr<lumo::engine::DataRes>& resources)
{
    VImage::init(attributes, resources);
    const lumo::xml::Attributes& a = *attributes;
    delay = a.get("delay", std::int32_t{0});
    time = a.get("time", time);
    from = a.get("from", from);
    to = a.get("to", to);
    loops = a.get("loops", loops);
    started = a.get("started", started);
    if (time <= 0)
        lumo::core::Log::warning(this, "scaler stays idle, its time is not above 0 : " + std::to_string(time));
}

} // namespace game::effects
