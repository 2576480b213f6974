/*
 * Copies each id set as text into the item's name and declines key events.
 */
#include "game/ho/game/CaseObject.h"

namespace game::ho::game {

void CaseObject::setID(std::string_view text)
{
    VListButton::setID(text);
    itemName = std::string(text);
}

bool CaseObject::process(const std::shared_ptr<lumo::event::KeyEvent>& /*event*/)
{
    return false;
}

} // namespace game::ho::game
