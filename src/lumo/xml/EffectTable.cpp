// The engine's task table: the one file of the task registry that sees the effects it names, kept apart from the
// registry so that the registry depends on the effect base alone.

#include "lumo/xml/TaskFactory.h"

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

namespace lumo::xml {

void TaskFactory::addEngineEntries()
{
    using namespace vo::effect;
    // In the order they are registered; a component that adds one of these names later replaces the engine's
    // class.
    add<Blink>("blink");
    add<Burst>("burst");
    add<Enabler>("enable");
    add<Fade>("fade");
    add<Fly>("fly");
    add<Hider>("hide");
    add<Killer>("kill");
    add<Move>("move");
    add<MovePath>("path");
    add<Rotate>("rotate");
    add<Shift>("shift");
    add<Stater>("state");
    // A sub-animator drives another task, not an object: the registry of effects cannot make one.
    add("subanimate", notAnEffect("lumo::vo::effect::SubAnimator"));
    // A timer animator is a task of its own kind, made by the screen's animate operations, not by name.
    add("animate", notAnEffect("lumo::core::TimerAnimator"));
}

} // namespace lumo::xml
