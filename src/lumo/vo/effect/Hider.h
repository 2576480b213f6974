#pragma once

#include "lumo/vo/effect/Effect.h"

namespace lumo::vo::effect {

// Shows or hides the object when the rate reaches 1; until then it holds the first setting.
class Hider : public Effect {
public:
    Hider() = default;
    // From the object's current visibility to hidden.
    explicit Hider(std::shared_ptr<VObject> object);
    Hider(std::shared_ptr<VObject> object, bool to);
    Hider(std::shared_ptr<VObject> object, bool from, bool to);

    void animate(float t) override;

protected:
    bool from = true;
    bool to = false;
};

} // namespace lumo::vo::effect
