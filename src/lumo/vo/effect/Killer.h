#pragma once

#include "lumo/vo/effect/Effect.h"

namespace lumo::vo::effect {

// Deletes the object from its container when the animation finishes; the rate does nothing.
class Killer : public Effect {
public:
    Killer() = default;
    explicit Killer(std::shared_ptr<VObject> object) : Effect(std::move(object)) {}

    void animate(float) override {}
    void finish() override;
};

} // namespace lumo::vo::effect
