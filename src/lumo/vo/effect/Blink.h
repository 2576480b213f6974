#pragma once

#include "lumo/vo/effect/Effect.h"

#include <cstdint>

namespace lumo::vo::effect {

// Swings the object's alpha count + 1 half-waves between two values: with count 1 it reaches the other value
// half-way and comes back; with an even count it ends at the other value.
class Blink : public Effect {
public:
    Blink() = default;
    explicit Blink(std::shared_ptr<VObject> object);
    Blink(std::shared_ptr<VObject> object, std::int32_t count);
    // With in true the blink starts invisible and swings up to the object's alpha.
    Blink(std::shared_ptr<VObject> object, std::int32_t count, bool in);

    void animate(float t) override;

protected:
    float srcAlpha = 1.0f;
    float dstAlpha = 0.0f;
    std::int32_t count = 1;
};

} // namespace lumo::vo::effect
