#pragma once

#include "lumo/vo/VObject.h"

#include <cstdint>
#include <memory>

namespace game::marl::minigames {

class Hexagon;

// A place of the hexagon board (element "spot"): invisible, numbered by "position", holding at most one tile.
// The link to the tile does not own it: both belong to the screen's lists.
class HexagonSpot : public lumo::vo::VObject {
public:
    HexagonSpot() = default;

    std::int32_t getPosition() const { return position; }
    // The tile on the spot, or null.
    std::shared_ptr<Hexagon> getHexagon() const { return hexagon.lock(); }
    // The tile that lay here (or null); the spot is empty afterwards.
    std::shared_ptr<Hexagon> popHexagon();
    void pushHexagon(const std::shared_ptr<Hexagon>& tile) { hexagon = tile; }

    void draw(lumo::core::Render& render, std::int32_t x, std::int32_t y) override;

    // After the object settings: "position" (0). The tile on the spot stays.
    void init(const std::shared_ptr<lumo::xml::Attributes>& attributes,
              const std::shared_ptr<lumo::engine::DataRes>& resources) override;

private:
    std::weak_ptr<Hexagon> hexagon;
    std::int32_t position = 0;
};

} // namespace game::marl::minigames
