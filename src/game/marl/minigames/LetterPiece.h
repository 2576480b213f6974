#pragma once

#include "lumo/geom/Point.h"
#include "lumo/ivo/VStateImage.h"

#include <cstdint>
#include <memory>

namespace lumo::vo {
class VOList;
}

namespace game::marl::minigames {

// A torn piece of the letter (element "piece"): a state image that lies loose at its start point, shown at half
// size in states 0 and 1 and at full size in state 2 (taken), and snaps onto its place in the letter when it is
// dropped strictly within the snap distance of it.
class LetterPiece : public lumo::ivo::VStateImage {
public:
    static constexpr std::int32_t STATE_LOOSE = 1;
    static constexpr std::int32_t STATE_TAKEN = 2;

    LetterPiece() = default;

    // Strictly within the snap distance of its place.
    bool checkSpotCondition() const;
    // At its place for good: depth 2, out of its list and onto root, where nothing takes it again.
    void moveToSpotPoint(lumo::vo::VOList& root);
    // Back where it lay, depth 2, loose.
    void moveToStartPoint();

    const lumo::geom::Point& getAnchor() const { return anchorPoint; }
    void setAnchor(std::int32_t dx, std::int32_t dy) { anchorPoint.move(dx, dy); }
    const lumo::geom::Point& getStartPoint() const { return startPoint; }
    const lumo::geom::Point& getSpotPoint() const { return spotPoint; }

    // Half size below STATE_TAKEN, full size from it on, then the state image's state.
    bool setState(std::int32_t s) override;

    // The state image's settings, then the start point (the position they give), "spot.point.x",
    // "spot.point.y" (0 each) and "spot.radius" (0).
    void init(const std::shared_ptr<lumo::xml::Attributes>& attributes,
              const std::shared_ptr<lumo::engine::DataRes>& resources) override;

private:
    lumo::geom::Point startPoint;
    lumo::geom::Point spotPoint;
    std::int64_t spotRadius2 = 0;
    lumo::geom::Point anchorPoint;
};

} // namespace game::marl::minigames
