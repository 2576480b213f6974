#include "game/effects/VOFade.h"

#include "lumo/xml/Attributes.h"

namespace game::effects {

void VOFade::setCurTime(std::int32_t ms)
{
    delay -= ms;
    t = ms;
}

void VOFade::start()
{
    t = 0;
    started = true;
    finished = false;
    show();
}

bool VOFade::update(std::int64_t dt)
{
    if (delay > 0) {
        // The frame in which the delay runs out only starts the fade: the children wait for the next one.
        delay -= dt;
        if (delay <= 0)
            start();
        return false;
    }
    if (started && !finished) {
        t += dt;
        // A fade of no length is over at once.
        if (t > time || time <= 0) {
            setAlpha(to);
            finished = true;
        } else {
            setAlpha(from + (to - from) * static_cast<float>(t) / static_cast<float>(time));
        }
    }
    return VOList::update(dt);
}

void VOFade::init(const std::shared_ptr<lumo::xml::Attributes>& attributes,
                  const std::shared_ptr<lumo::engine::DataRes>& resources)
{
    VOList::init(attributes, resources);
    const lumo::xml::Attributes& a = *attributes;
    from = a.get("from", from);
    to = a.get("to", to);
    time = a.get("time", time);
    delay = a.get("delay", std::int32_t{0});
    started = a.get("started", started);
    setAlpha(from);
    finished = false;
}

} // namespace game::effects
