/*
 * Tells a pointer's arrival from other state changes by looking at the sender's state; a source
 * that is no VObject, or isn't interactive, gives false.
 */
#include "game/marl/screens/Hover.h"

#include "lumo/event/Event.h"
#include "lumo/ivo/IVObject.h"
#include "lumo/ivo/Stateable.h"
#include "lumo/vo/VObject.h"

namespace game::marl::screens {

bool Hover::onto(const lumo::event::Event& event)
{
    const auto source = std::dynamic_pointer_cast<lumo::vo::VObject>(event.getSource());
    const lumo::ivo::IVObject* interactive = source ? source->asInteractive() : nullptr;
    return interactive != nullptr && interactive->getState() == lumo::ivo::Stateable::State::HIGLIGHTED;
}

} // namespace game::marl::screens
