/*
 * Chains timed flights into one walk. nextMove hands the maze a flight together with this object,
 * finish is the step that follows each flight, and it either calls nextMove again or closes the
 * walk with finishMove. The maze is held weakly, so a walk whose maze is gone simply stops.
 */
#include "game/marl/minigames/MazePath.h"

#include "game/marl/minigames/Maze.h"
#include "game/marl/minigames/MazeCell.h"
#include "game/marl/minigames/MazeMouse.h"

#include "lumo/core/Exceptions.h"
#include "lumo/event/Event.h"
#include "lumo/vo/effect/Fly.h"

namespace game::marl::minigames {

MazePath::MazePath(const std::shared_ptr<Maze>& maze, std::shared_ptr<MazeMouse> mouse,
                   std::vector<std::shared_ptr<MazeCell>> cells, std::vector<std::int32_t> orientations,
                   std::shared_ptr<lumo::event::Event> endEvent)
    : Killer(mouse), maze(maze), mouse(std::move(mouse)), cells(std::move(cells)),
      orientations(std::move(orientations)), endEvent(std::move(endEvent))
{
    // The members are checked through this-> because the parameters of the same names have already
    // been moved from.
    if (this->cells.size() < 2 || this->cells.size() != this->orientations.size())
        throw lumo::core::IllegalArgumentException("a path needs two cells or more, each with a direction");
    numIteration = static_cast<std::int32_t>(this->cells.size());
}

void MazePath::finish()
{
    ++curIteration;
    // Three cells make two runs: curIteration 1 runs from cell 0 to 1, 2 runs from cell 1 to 2,
    // and 3 ends the path.
    if (curIteration < numIteration)
        nextMove();
    else
        finishMove();
}

void MazePath::nextMove()
{
    const std::shared_ptr<Maze> owner = maze.lock();
    if (!owner)
        return;
    const auto step = static_cast<std::size_t>(curIteration - 1);
    // Puts the mouse exactly on the step's cell, wherever it stood before.
    mouse->move(Maze::standingPoint(*cells[step], *mouse));
    mouse->reset();
    mouse->setOrientation(orientations[step]);
    auto fly =
        std::make_shared<lumo::vo::effect::Fly>(mouse, mouse->getPos(), Maze::standingPoint(*cells[step + 1], *mouse));
    // Passing this object along also keeps it alive between steps, as moveMouse drops its own
    // reference.
    owner->animate(MazeMouse::RUN_TIME, 0, nullptr, fly, std::static_pointer_cast<MazePath>(shared_from_this()));
    owner->startRunSound();
}

void MazePath::finishMove()
{
    mouse->setOrientation(orientations.back());
    mouse->unlock();
    const std::shared_ptr<Maze> owner = maze.lock();
    if (!owner)
        return;
    owner->stopRunSound();
    if (endEvent)
        owner->schedule(1, endEvent);
}

} // namespace game::marl::minigames
