/*
 * Holds the link from a board place to its tile, which the tile's moves empty and set, and reads
 * the number that the solved test compares.
 */
#include "game/marl/minigames/HexagonSpot.h"

#include "game/marl/minigames/Hexagon.h"
#include "lumo/xml/Attributes.h"

namespace game::marl::minigames {

std::shared_ptr<Hexagon> HexagonSpot::popHexagon()
{
    // Locked before the reset, which would lose the tile.
    auto tile = hexagon.lock();
    hexagon.reset();
    return tile;
}

void HexagonSpot::draw(lumo::core::Render& /*render*/, std::int32_t /*x*/, std::int32_t /*y*/) {}

void HexagonSpot::init(const std::shared_ptr<lumo::xml::Attributes>& attributes,
                       const std::shared_ptr<lumo::engine::DataRes>& resources)
{
    VObject::init(attributes, resources);
    position = attributes->get("position", std::int32_t{0});
}

} // namespace game::marl::minigames
