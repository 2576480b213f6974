#include "game/effects/VOAnimationExt.h"

#include "lumo/image/ImageSet.h"
#include "lumo/util/StringUtil.h"
#include "lumo/xml/Attributes.h"

#include <cmath>
#include <string>
#include <vector>

namespace game::effects {

VOAnimationExt::VOAnimationExt()
{
    autokillFlag = false;
}

void VOAnimationExt::animate(float rate)
{
    if (!src)
        return;
    if (times)
        setFrame(frameAt(rate * time));
    else
        setFrame(src->getFrame(rate));
    show();
}

std::int32_t VOAnimationExt::frameAt(float elapsed) const
{
    // k frames have passed while their durations' sum stays below the time reached: a time on a boundary still
    // belongs to the frame that ends there. Past the whole cycle the last frame stands.
    const std::vector<std::int32_t>& durations = *times;
    const auto n = static_cast<std::int64_t>(durations.size());
    std::int64_t passed = 0;
    std::int64_t sum = 0;
    for (const std::int32_t duration : durations) {
        sum += duration;
        if (!(static_cast<double>(sum) < static_cast<double>(elapsed)))
            break;
        ++passed;
    }
    return passed < n ? static_cast<std::int32_t>(passed * src->getCount() / n) : src->getFrame(1.0f);
}

bool VOAnimationExt::update(std::int64_t dt)
{
    if (!started)
        return finishedFlag;
    if (time > 0.0f && !finishedFlag) {
        t += static_cast<float>(dt);
        if (t >= 0.0f) {
            // With per-frame times the point in the cycle is read in ms as it is, not through a rate that
            // would round it off a frame's boundary.
            const float elapsed = std::fmod(t, time);
            if (times && src) {
                setFrame(frameAt(elapsed));
                show();
            } else {
                animate(elapsed / time);
            }
        }
    }
    if (loops != -1 && time > 0.0f && std::trunc(t / time) >= static_cast<float>(loops)) {
        animate(1.0f);
        finish();
    }
    return finishedFlag;
}

void VOAnimationExt::init(const std::shared_ptr<lumo::xml::Attributes>& attributes,
                          const std::shared_ptr<lumo::engine::DataRes>& resources)
{
    VOAnimation::init(attributes, resources);
    const lumo::xml::Attributes& a = *attributes;
    loops = a.get("loops", loops);
    started = a.get("started", started);
    if (const std::optional<std::string_view> value = a.view("times"))
        setTime(lumo::util::StringUtil::split2Ints(*value, " "));
}

} // namespace game::effects
