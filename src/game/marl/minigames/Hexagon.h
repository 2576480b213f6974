#pragma once

#include "lumo/geom/Point.h"
#include "lumo/vo/VOAnimation.h"

#include <cstdint>
#include <memory>

namespace lumo::screen {
class Screen;
}

namespace game::marl::minigames {

class HexagonSpot;

// A tile of the hexagon board (element "hexagon"): an animation whose frames are its six rotations, lying on one
// spot of the screen's "spots" list. A click turns it a sixth (the frame follows when the turn ends); a drag
// moves it to another spot, swapping it with the tile there. It is in its place when it lies on the spot of its
// final position with its final rotation.
class Hexagon : public lumo::vo::VOAnimation {
public:
    // The id of the event that ends a turn; its source is the tile.
    static constexpr std::int32_t EVENT_ROTATION = 1112;
    static constexpr std::int64_t ROTATION_TIME = 150;

    Hexagon() = default;

    // On the spot of its final position, turned to its final rotation.
    bool checkFinalCondition() const;
    // The tile's position lies strictly within the snap distance of the spot.
    bool checkSpotCondition(const HexagonSpot& spot) const;
    // The picture upright again, showing the frame of the rotation; the tile can be taken again.
    void finishRotation();
    // One sixth turn: the rotation counts on at once, the picture turns over ROTATION_TIME ms on the screen, and
    // EVENT_ROTATION comes at the end. The tile cannot be taken meanwhile.
    void startRotation(lumo::screen::Screen& screen);

    // Back onto the spot it lies on.
    void moveToLastSpot();
    // Onto the spot (not null); the tile lying there goes to this tile's former spot.
    void moveToNewSpot(const std::shared_ptr<HexagonSpot>& spot);

    const lumo::geom::Point& getAnchor() const { return anchorPoint; }
    void setAnchor(std::int32_t dx, std::int32_t dy) { anchorPoint.move(dx, dy); }
    std::shared_ptr<HexagonSpot> getLastSpot() const { return lastSpot.lock(); }
    std::int32_t getRotation() const { return rotation; }
    std::int32_t getFinalPosition() const { return finalPosition; }
    std::int32_t getFinalRotation() const { return finalRotation; }
    std::int64_t getSpotRadius2() const { return spotRadius2; }
    bool isDragged() const { return dragged; }
    void setDragged(bool value) { dragged = value; }
    bool isLocked() const { return locked; }

    // After the animation's settings: "rotation" (0), "spot.radius" (0), then onto the spot of the screen's
    // "spots" list named by "spot", then "final.position" and "final.rotation" (-1 each: never in place). A
    // missing "spots" list or start spot, or a start spot another tile lies on, is an IllegalArgumentException.
    // The frame is the definition's own: it must show the rotation.
    void init(const std::shared_ptr<lumo::xml::Attributes>& attributes,
              const std::shared_ptr<lumo::engine::DataRes>& resources) override;

private:
    bool dragged = false;
    bool locked = false;
    std::int32_t rotation = 0;
    std::int64_t spotRadius2 = 0;
    std::weak_ptr<HexagonSpot> lastSpot;
    std::int32_t finalPosition = -1;
    std::int32_t finalRotation = -1;
    lumo::geom::Point anchorPoint;
};

} // namespace game::marl::minigames
