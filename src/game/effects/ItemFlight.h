#pragma once

#include "lumo/core/TimerAnimator.h"
#include "lumo/vo/ZPoint.h"

#include <cstdint>
#include <memory>

namespace lumo::vo {
class VObject;
}

namespace game::effects {

// A found item's way off the scene, on one clock: it grows from scale 1 over the first part; with a landing it
// then fades, shrinks and flies in a straight line (depth included) onto the landing point, and is deleted there
// at the end. It moves exactly as a grow timer followed by a delayed flight timer with a fade, a scale, a fly and a
// kill on it would, frame for frame, where those would make two animators and five tasks for every find.
class ItemFlight : public lumo::core::TimerAnimator {
public:
    // Where the flight ends, how long it takes and how the item looks there.
    struct Landing {
        lumo::vo::ZPoint at;
        std::int64_t time = 0;
        float alpha = 1.0f;
        float scale = 1.0f;
    };

    // Grows only: the item stays, at scale grown from growTime on. A null item is a NullPointerException, a time
    // not above 0 an IllegalArgumentException.
    ItemFlight(std::shared_ptr<lumo::vo::VObject> item, std::int64_t growTime, float grown);
    // Grows, then lands: the flight starts from the item's alpha and position as they are now.
    ItemFlight(std::shared_ptr<lumo::vo::VObject> item, std::int64_t growTime, float grown, const Landing& landing);

    bool update(std::int64_t dt) override;
    // The item at its end: grown, and with a landing landed and deleted.
    bool finish() override;

private:
    void grow(float rate);
    void fly(float rate);
    // The flight's end, once: landed, then deleted.
    void land();

    std::shared_ptr<lumo::vo::VObject> item;
    // The clock's reading at the end of the growth.
    float growEnd = 0.0f;
    float growRate = 0.0f;
    float grown = 1.0f;
    bool growing = true;
    bool lands = false;
    bool landed = false;
    float flightRate = 0.0f;
    lumo::vo::ZPoint from;
    lumo::vo::ZPoint to;
    float fromAlpha = 1.0f;
    float alphaChange = 0.0f;
    float landedScale = 1.0f;
};

} // namespace game::effects
