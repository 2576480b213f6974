/*
 * The constructors funnel into the three-argument one, and animate picks one of the two stored
 * settings by the rate.
 */
#include "lumo/vo/effect/Hider.h"

#include "lumo/vo/VObject.h"

namespace lumo::vo::effect {

Hider::Hider(std::shared_ptr<VObject> object) : Hider(std::move(object), false) {}

Hider::Hider(std::shared_ptr<VObject> object, bool to) : Hider(object, required(object).visible(), to) {}

Hider::Hider(std::shared_ptr<VObject> object, bool from, bool to) : Effect(std::move(object)), from(from), to(to) {}

void Hider::animate(float t)
{
    // The setting is applied on every call, overriding changes made elsewhere between frames.
    if (src)
        src->setVisible(t < 1.0f ? from : to);
}

} // namespace lumo::vo::effect
