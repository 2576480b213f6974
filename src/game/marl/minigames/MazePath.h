#pragma once

#include "lumo/vo/effect/Killer.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace lumo::event {
class Event;
}

namespace game::marl::minigames {

class Maze;
class MazeCell;
class MazeMouse;

// Leads the mouse along a fixed path of cells, one run of MazeMouse::RUN_TIME ms per step: at each step the mouse
// is put on the step's cell, faces the step's direction and runs to the next cell, with the maze's endless run
// sound. At the end it faces the last direction, is unlocked, the run sound stops and the end event (if any)
// reaches the maze 1 ms later. The mouse's cell is left as it was.
class MazePath : public lumo::vo::effect::Killer {
public:
    MazePath() = default;
    // cells and orientations of the same length, at least 2.
    MazePath(const std::shared_ptr<Maze>& maze, std::shared_ptr<MazeMouse> mouse,
             std::vector<std::shared_ptr<MazeCell>> cells, std::vector<std::int32_t> orientations,
             std::shared_ptr<lumo::event::Event> endEvent);

    // The end of one run: the next one, or the end of the path. The mouse is never deleted.
    void finish() override;
    void finishMove();
    void nextMove();

private:
    std::weak_ptr<Maze> maze;
    std::shared_ptr<MazeMouse> mouse;
    std::vector<std::shared_ptr<MazeCell>> cells;
    std::vector<std::int32_t> orientations;
    std::shared_ptr<lumo::event::Event> endEvent;
    std::int32_t numIteration = 0;
    std::int32_t curIteration = 1;
};

} // namespace game::marl::minigames
