/*
 * Keeps what the effects share: the object they act on, the null check for it and the autokill
 * setting.
 */
#include "lumo/vo/effect/Effect.h"

#include "lumo/core/Exceptions.h"
#include "lumo/vo/VObject.h"
#include "lumo/xml/Attributes.h"

namespace lumo::vo::effect {

Effect::Effect(std::shared_ptr<VObject> object)
{
    autokillFlag = true;
    // A null object is accepted here; constructors that need one call required. During
    // construction this reaches Effect's own setSource, not an override.
    setSource(std::move(object));
}

VObject& Effect::required(const std::shared_ptr<VObject>& object)
{
    if (!object)
        throw core::NullPointerException("no object for the effect");
    return *object;
}

void Effect::init(const std::shared_ptr<xml::Attributes>& attributes, const std::shared_ptr<engine::DataRes>&)
{
    if (!attributes)
        throw core::NullPointerException("no attributes");
    autokillFlag = attributes->get("autokill", autokillFlag);
}

} // namespace lumo::vo::effect
