/*
 * Sways an image between target angles while it is highlighted and lets it sink back to 0
 * otherwise. setState only stores the state; each update reads it, moves the angle part of the way
 * toward its goal and passes it to rotateTo. init supplies the keyframes that update cycles
 * through.
 */
#include "game/effects/VOCourse.h"

#include "lumo/core/Exceptions.h"
#include "lumo/util/StringUtil.h"
#include "lumo/xml/Attributes.h"

#include <string>

namespace game::effects {

using lumo::util::StringUtil;

bool VOCourse::setState(std::int32_t s)
{
    state = s;
    return true;
}

bool VOCourse::update(std::int64_t dt)
{
    const auto d = static_cast<float>(dt);
    if (state == lumo::ivo::Stateable::State::HIGLIGHTED && !ats.empty()) {
        time += d;
        if (time >= ats[static_cast<std::size_t>(ci)].dt) {
            ci = (ci + 1) % static_cast<std::int32_t>(ats.size());
            // Time beyond the keyframe's end is dropped, and one update advances by one keyframe
            // at most.
            time = 0.0f;
        }
        target = ats[static_cast<std::size_t>(ci)].da;
        // A 16 ms frame covers 1.6% of the gap: from 0 toward 0.5 the angle gains 0.008.
        angle += d * (target - angle) * 0.001f;
    } else {
        // Settles toward 0; the keyframe reached stays for the next highlight.
        time = 0.0f;
        angle -= angle * d * 0.001f;
    }
    rotateTo(angle);
    return false;
}

void VOCourse::init(const std::shared_ptr<lumo::xml::Attributes>& attributes,
                    const std::shared_ptr<lumo::engine::DataRes>& resources)
{
    VImage::init(attributes, resources);
    if (const std::optional<std::string_view> angles = attributes->view("angles")) {
        // Read whole before anything changes, so a bad item leaves the course as it was.
        std::vector<AngleTime> read;
        for (const std::string& item : StringUtil::split(*angles, " ")) {
            const std::vector<float> parts = StringUtil::split2Floats(item, ":");
            if (parts.size() != 2)
                throw lumo::core::NumberFormatException("course keyframe is not angle:time : '" + item + "'");
            read.push_back(AngleTime{parts[0], parts[1]});
        }
        ats = std::move(read);
    }
    // A new list may be shorter than the old one, so the index restarts to stay in range.
    ci = 0;
}

} // namespace game::effects
