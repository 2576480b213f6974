#include "lumo/vo/effect/Effect.h"

#include "lumo/core/Exceptions.h"
#include "lumo/vo/VObject.h"
#include "lumo/vo/effect/Blink.h"
#include "lumo/vo/effect/Burst.h"
#include "lumo/vo/effect/Enabler.h"
#include "lumo/vo/effect/Fade.h"
#include "lumo/vo/effect/Fly.h"
#include "lumo/vo/effect/Hider.h"
#include "lumo/vo/effect/Killer.h"
#include "lumo/vo/effect/Move.h"
#include "lumo/vo/effect/MovePath.h"
#include "lumo/vo/effect/Rotate.h"
#include "lumo/vo/effect/Shift.h"
#include "lumo/vo/effect/Stater.h"
#include "lumo/xml/Attributes.h"
#include "lumo/xml/TaskFactory.h"

namespace lumo::vo::effect {

Effect::Effect(std::shared_ptr<VObject> object)
{
    autokillFlag = true;
    setSource(std::move(object));
}

VObject& Effect::required(const std::shared_ptr<VObject>& object)
{
    if (!object)
        throw core::NullPointerException(std::string("no object for the effect"));
    return *object;
}

void Effect::init(const std::shared_ptr<xml::Attributes>& attributes, const std::shared_ptr<engine::DataRes>&)
{
    if (!attributes)
        throw core::NullPointerException(std::string("no attributes"));
    autokillFlag = attributes->get("autokill", autokillFlag);
}

void Effect::InitXML()
{
    using xml::TaskFactory;
    TaskFactory::add<Blink>("blink");
    TaskFactory::add<Burst>("burst");
    TaskFactory::add<Enabler>("enable");
    TaskFactory::add<Fade>("fade");
    TaskFactory::add<Fly>("fly");
    TaskFactory::add<Hider>("hide");
    TaskFactory::add<Killer>("kill");
    TaskFactory::add<Move>("move");
    TaskFactory::add<MovePath>("path");
    TaskFactory::add<Rotate>("rotate");
    TaskFactory::add<Shift>("shift");
    TaskFactory::add<Stater>("state");
    // A sub-animator drives another task, not an object: the registry of effects cannot make one.
    TaskFactory::add("subanimate", TaskFactory::notAnEffect("lumo::vo::effect::SubAnimator"));
}

} // namespace lumo::vo::effect
