#pragma once

#include "lumo/vo/effect/Effect.h"

namespace lumo::vo::effect {

// Switches an interactive object on or off when the rate reaches 1; until then it holds the first setting.
// The object must be an IVObject (ClassCastException otherwise).
class Enabler : public Effect {
public:
    Enabler() = default;
    // From the object's current setting to disabled.
    explicit Enabler(std::shared_ptr<VObject> object);
    Enabler(std::shared_ptr<VObject> object, bool to);
    Enabler(std::shared_ptr<VObject> object, bool from, bool to);

    void setSource(std::shared_ptr<VObject> object) override;

    void animate(float t) override;

protected:
    bool from = true;
    bool to = false;
};

} // namespace lumo::vo::effect
