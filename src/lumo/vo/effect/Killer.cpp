/*
 * Deletes the object first, then lets the base class finish the effect.
 */
#include "lumo/vo/effect/Killer.h"

#include "lumo/vo/VObject.h"

namespace lumo::vo::effect {

void Killer::finish()
{
    if (src)
        src->deleteObject();
    Effect::finish();
}

} // namespace lumo::vo::effect
