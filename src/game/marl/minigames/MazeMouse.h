#pragma once

#include "lumo/vo/VOAnimation.h"

#include <cstdint>
#include <memory>

namespace game::marl::minigames {

class Maze;
class MazeCell;

// The mouse of the maze: a frame animation that faces one of four directions (its picture faces up) and runs
// from cell to cell. While it is locked, clicks on cells are ignored. Its frames stop when it stands and start
// again when it runs; the mouse itself stays on the board whatever its definition says about autokill.
class MazeMouse : public lumo::vo::VOAnimation {
public:
    // The directions it faces, the same numbers as a cell's passages.
    struct Orientation {
        static constexpr std::int32_t TOP = 0;
        static constexpr std::int32_t BOTTOM = 1;
        static constexpr std::int32_t RIGHT = 2;
        static constexpr std::int32_t LEFT = 3;
    };

    // How long one run from cell to cell takes.
    static constexpr std::int64_t RUN_TIME = 1000;

    MazeMouse() = default;
    // In the maze's cell, locked.
    MazeMouse(const std::shared_ptr<Maze>& maze, std::shared_ptr<MazeCell> cell);

    // Runs to the cell: locked, a flight of RUN_TIME ms on the maze that ends with the maze's arrival event,
    // and the frames from the start.
    void attach(std::shared_ptr<MazeCell> target);
    const std::shared_ptr<MazeCell>& getCell() const { return cell; }
    std::int32_t getOrientation() const { return orientation; }
    bool locked() const { return lockedFlag; }
    // Stored; 0 to 3 turn the picture to that direction, any other value leaves it turned as it was.
    void setOrientation(std::int32_t o);
    // Clicks count again; the frames stop.
    void unlock();

    // Never dropped by its container.
    bool autokill() const override { return false; }

    // The animation's settings, then "orientation" (default 0).
    void init(const std::shared_ptr<lumo::xml::Attributes>& attributes,
              const std::shared_ptr<lumo::engine::DataRes>& resources) override;

private:
    std::weak_ptr<Maze> maze;
    std::shared_ptr<MazeCell> cell;
    std::int32_t orientation = Orientation::TOP;
    bool lockedFlag = true;
};

} // namespace game::marl::minigames
