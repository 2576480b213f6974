#pragma once

#include "game/marl/minigames/MiniGameScreen.h"
#include "lumo/event/MouseHandler.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace lumo::vo {
class VOList;
}

namespace game::marl::minigames {

class Hexagon;
class HexagonSpot;

// The hexagon tile mini-game: six tiles on a board of spots. A click on a tile turns it a sixth; a drag of more
// than DRAG_THRESHOLD pixels (city-block) moves it, and the release drops it onto every spot strictly within its
// snap distance (swapping it with the tile there) or back onto its own. The game ends as solved a second after a
// release that leaves every tile on its final spot with its final rotation.
class Hexagons : public MiniGameScreen, public lumo::event::MouseHandler {
public:
    static constexpr std::int32_t TILES = 6;
    static constexpr std::int32_t DRAG_THRESHOLD = 16;
    static constexpr std::int32_t DRAGGED_DEPTH = 100;
    static constexpr std::int64_t SOLVED_DELAY = 1000;

    using MiniGameScreen::MiniGameScreen;

    using MiniGameScreen::init;
    // The frame's, then the board from the reference definitions: the list "spots" (of "spot" elements), the
    // list "hexagons" (made by its "class") and the tiles "hexagon1" … "hexagon6", each on its own start spot.
    // A missing or broken one is an IllegalArgumentException (or the factory's NullPointerException) naming it.
    void init() override;

    // Whether every tile is in its place.
    bool checkFinalCondition() const;

    using MiniGameScreen::process;
    // The end of a tile's turn (Hexagon::EVENT_ROTATION), then 2, 0 and -1 as every mini-game.
    bool process(const std::shared_ptr<lumo::event::Event>& event) override;
    // Press (501), drag (506) and release (502); after a release the completion test.
    bool process(const std::shared_ptr<lumo::event::MouseEvent>& event) override;

    bool processMousePressed(std::int32_t px, std::int32_t py);
    bool processMouseDragged(std::int32_t px, std::int32_t py);
    bool processMouseReleased(std::int32_t px, std::int32_t py);

    // The tile taken by the last press until its release, or null.
    const std::shared_ptr<Hexagon>& getCurHexagon() const { return curHexagon; }
    // The tiles in the order they were made ("hexagon1" first).
    const std::array<std::shared_ptr<Hexagon>, TILES>& getTiles() const { return tiles; }

private:
    // The tile among the six, or null.
    Hexagon* tileOf(const lumo::core::Object* object) const;

    std::shared_ptr<Hexagon> curHexagon;
    std::shared_ptr<lumo::vo::VOList> hexagons;
    std::array<std::shared_ptr<Hexagon>, TILES> tiles{};
    // The spots of "spots" in list order.
    std::vector<std::shared_ptr<HexagonSpot>> spots;
};

} // namespace game::marl::minigames
