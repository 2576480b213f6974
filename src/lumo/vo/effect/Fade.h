#pragma once

#include "lumo/vo/effect/Effect.h"

namespace lumo::vo::effect {

// Moves the object's alpha in a straight line from one value to another.
class Fade : public Effect {
public:
    Fade() = default;
    // From the object's current alpha.
    Fade(std::shared_ptr<VObject> object, float to);
    Fade(std::shared_ptr<VObject> object, float from, float to);

    void animate(float t) override;

protected:
    float srcAlpha = 1.0f;
    float dstAlpha = 1.0f;
    float deltaAlpha = 0.0f;
};

} // namespace lumo::vo::effect
