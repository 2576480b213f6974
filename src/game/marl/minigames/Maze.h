#pragma once

#include "game/marl/minigames/MazeArrows.h"
#include "game/marl/minigames/MazeCell.h"
#include "game/marl/minigames/MazeMouse.h"
#include "game/marl/minigames/MazePath.h"
#include "game/marl/minigames/MiniGameScreen.h"

#include "lumo/media/Media.h"
#include "lumo/vo/ZPoint.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace lumo::event {
class LUMOEvent;
}

namespace game::marl::minigames {

// The maze: the player clicks a cell next to the mouse and the mouse runs there when the mouse's cell has a
// passage to it. The mouse walks in along "-1-1", "-10", "00" and, once it reaches "66", out along "66", "76",
// "77", which solves the game. The file must have those six cells and the definitions "mouse" (its animation,
// with "orientation") and "arrows" (the overlay, with "clip.width" and "clip.height"); without one of them the
// screen fails to build.
class Maze : public MiniGameScreen {
public:
    using Cell = MazeCell;
    using Mouse = MazeMouse;
    using Arrows = MazeArrows;
    using IteratedMover = MazePath;

    // The id of the event that ends each single run of the mouse.
    static constexpr std::int32_t EVENT_MOUSE_REACHED = -100000000;
    // The screen parameter naming the run sound.
    static constexpr const char* RUN_SOUND = "sound.minigame_maze.mouserun";

    explicit Maze(std::string file);
    Maze(std::string file, const std::shared_ptr<lumo::xml::Attributes>& parameters);

    // Where the mouse stands on a cell: the cell's place at the mouse's own depth.
    static lumo::vo::ZPoint standingPoint(const MazeCell& cell, const MazeMouse& mouse);

    using MiniGameScreen::init;
    // The frame's, then the mouse in "00" on its entry path and the arrows above it.
    void init() override;

    using MiniGameScreen::process;
    // A click on a cell sends the unlocked mouse there when its cell has a passage to it; the arrival unlocks
    // it and at "66" starts the exit path; then the frame's ids.
    bool process(const std::shared_ptr<lumo::event::Event>& event) override;

    // Leads the mouse along the cells (at least two, each with its direction); the end event reaches the maze
    // 1 ms after the last run.
    void moveMouse(std::vector<std::shared_ptr<MazeCell>> path, std::vector<std::int32_t> orientations,
                   std::shared_ptr<lumo::event::Event> endEvent);

    const std::shared_ptr<MazeMouse>& getMouse() const { return mouse; }
    const std::shared_ptr<MazeArrows>& getArrows() const { return arrows; }
    // The event that ends every single run; its source is the mouse.
    const std::shared_ptr<lumo::event::LUMOEvent>& getArrivalEvent() const { return mouseReachedDst; }

    // The endless run sound of a path, started once and kept until stopRunSound.
    void startRunSound();
    void stopRunSound();

private:
    // The screen's cell of that name; its absence fails the build.
    std::shared_ptr<MazeCell> requiredCell(const std::string& name);
    std::shared_ptr<lumo::xml::Attributes> requiredDefinition(const std::string& name);
    std::vector<std::shared_ptr<MazeCell>> cellsOf(const std::vector<std::string>& names);

    std::shared_ptr<lumo::media::Media> mouseRunSound;
    std::shared_ptr<MazeMouse> mouse;
    std::shared_ptr<MazeArrows> arrows;
    std::shared_ptr<lumo::event::LUMOEvent> mouseReachedDst;
};

} // namespace game::marl::minigames
