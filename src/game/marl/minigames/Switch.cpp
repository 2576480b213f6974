/*
 * Keeps one on/off state and mirrors it in the frame of a child animation. init reads the starting
 * state and the pair; toggle then inverts the state.
 */
#include "game/marl/minigames/Switch.h"

#include "lumo/core/Log.h"
#include "lumo/util/Utf8.h"
#include "lumo/vo/VOAnimation.h"
#include "lumo/xml/Attributes.h"

namespace game::marl::minigames {

void Switch::toggle()
{
    // Inverted before the lookup, so a switch without its picture still counts when the board is
    // checked.
    switched = !switched;
    // Looked up at each toggle: a screen file adds the switch's children after its init.
    const auto shown = std::dynamic_pointer_cast<lumo::vo::VOAnimation>(getByID(lumo::util::Utf8::hash("anm")));
    if (!shown) {
        lumo::core::Log::error(this, "there is no switch animation");
        return;
    }
    shown->setFrame(switched ? 1 : 0);
}

void Switch::init(const std::shared_ptr<lumo::xml::Attributes>& attributes,
                  const std::shared_ptr<lumo::engine::DataRes>& resources)
{
    VListButton::init(attributes, resources);
    const lumo::xml::Attributes& a = *attributes;
    switched = a.get("switched", false);
    // With the default pair 0, 0 the line names are "10" to "30" and "01" to "03", all off the
    // board.
    pair.i = a.get("switchi", std::int32_t{0});
    pair.j = a.get("switchj", std::int32_t{0});
}

} // namespace game::marl::minigames
