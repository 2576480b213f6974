#pragma once

#include "lumo/vo/effect/Effect.h"

#include <cstdint>

namespace lumo::vo::effect {

// Sets a widget's shown state to one value until the rate reaches 1 and to another then. An animation that
// runs backwards (a ping-pong repeat) exchanges the two states when it turns. The object must be a Stateable
// (ClassCastException otherwise).
class Stater : public Effect {
public:
    Stater() = default;
    // From the object's current state.
    Stater(std::shared_ptr<VObject> object, std::int32_t to);
    Stater(std::shared_ptr<VObject> object, std::int32_t from, std::int32_t to);

    void setSource(std::shared_ptr<VObject> object) override;

    void animate(float t) override;

protected:
    std::int32_t from = 0;
    std::int32_t to = 0;
    float lastrate = -1.0f;
    std::int32_t lastdir = 0;
};

} // namespace lumo::vo::effect
