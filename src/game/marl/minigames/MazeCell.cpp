/*
 * Finds which way leads from this cell to another by comparing the hash of each passage name read
 * in init with the other cell's numeric id.
 */
#include "game/marl/minigames/MazeCell.h"

#include "lumo/util/Utf8.h"
#include "lumo/xml/Attributes.h"

namespace game::marl::minigames {

std::int32_t MazeCell::isExistsTransitionTo(const lumo::vo::VObject& target) const
{
    // The order must match the constants TOP 0, BOTTOM 1, RIGHT 2 and LEFT 3, because the index is
    // returned as the direction. If "top" and "left" both name the target, TOP wins.
    const std::string* const passages[] = {&topId, &bottomId, &rightId, &leftId};
    const std::int32_t id = target.getID();
    for (std::int32_t direction = TOP; direction <= LEFT; ++direction) {
        const std::string& name = *passages[direction];
        if (!name.empty() && lumo::util::Utf8::hash(name) == id)
            return direction;
    }
    return NONE;
}

void MazeCell::init(const std::shared_ptr<lumo::xml::Attributes>& attributes,
                    const std::shared_ptr<lumo::engine::DataRes>& resources)
{
    VListButton::init(attributes, resources);
    const lumo::xml::Attributes& a = *attributes;
    Id = a.get("id", Id);
    topId = a.get("top", topId);
    bottomId = a.get("bottom", bottomId);
    rightId = a.get("right", rightId);
    leftId = a.get("left", leftId);
}

} // namespace game::marl::minigames
