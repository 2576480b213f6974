#pragma once

#include "lumo/core/Updatable.h"
#include "lumo/ivo/Stateable.h"
#include "lumo/vo/VImage.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace game::effects {

// An image that sways toward a list of target angles while its interaction state is highlighted and settles
// back to angle 0 otherwise (a hanging sign inside a button, say). The angle follows its target with a lag of
// 0.001 per millisecond; a keyframe gives way to the next after its time whatever the angle reached. Without
// keyframes it stays at rest.
class VOCourse : public lumo::vo::VImage, public lumo::core::Updatable, public lumo::ivo::Stateable {
public:
    // One keyframe: the angle to sway toward (radians) and the ms to stay on it.
    struct AngleTime {
        float da = 0.0f;
        float dt = 0.0f;
    };

    VOCourse() = default;

    std::int32_t getState() const override { return state; }
    // Any state is taken; only the highlight (2) sways.
    bool setState(std::int32_t s) override;

    bool update(std::int64_t dt) override;

    float getAngle() const { return angle; }
    const std::vector<AngleTime>& getKeyframes() const { return ats; }

    // After the image's settings: "angles", items angle:time separated by single spaces.
    void init(const std::shared_ptr<lumo::xml::Attributes>& attributes,
              const std::shared_ptr<lumo::engine::DataRes>& resources) override;

private:
    std::vector<AngleTime> ats;
    // ms spent on the current keyframe.
    float time = 0.0f;
    std::int32_t ci = 0;
    std::int32_t state = 0;
    float angle = 0.0f;
    float target = 0.0f;
};

} // namespace game::effects
