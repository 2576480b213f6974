#pragma once

#include "lumo/vo/effect/Effect.h"

namespace lumo::vo::effect {

// Scales the object uniformly from one factor to another, linearly or (dynamic) on a quadratic curve that
// starts slow (forward) or ends slow (backward).
class Scale : public Effect {
public:
    Scale(std::shared_ptr<VObject> object, float from, float to);
    Scale(std::shared_ptr<VObject> object, float from, float to, bool dynamic, bool forward);

    // Sets the four settings; the object is not used.
    void SetScale(const std::shared_ptr<VObject>& object, float from, float to, bool dynamic, bool forward);

    void animate(float t) override;

protected:
    bool isDynamic = false;
    bool isForward = true;
    float from = 1.0f;
    float to = 0.0f;
};

} // namespace lumo::vo::effect
