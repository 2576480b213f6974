/*
 * Holds the mouse's cell, direction and lock. attach locks it and starts a flight on the maze;
 * when the arrival event comes back, the maze calls unlock, so the two calls form a pair around
 * each clicked run.
 */
#include "game/marl/minigames/MazeMouse.h"

#include "game/marl/minigames/Maze.h"
#include "game/marl/minigames/MazeCell.h"

#include "lumo/event/LUMOEvent.h"
#include "lumo/vo/effect/Fly.h"
#include "lumo/xml/Attributes.h"

#include <numbers>

namespace game::marl::minigames {

MazeMouse::MazeMouse(const std::shared_ptr<Maze>& maze, std::shared_ptr<MazeCell> cell)
    : maze(maze), cell(std::move(cell))
{}

void MazeMouse::attach(std::shared_ptr<MazeCell> target)
{
    // The cell changes at the start of the run, not at its end, so on arrival getCell already
    // gives the target.
    cell = std::move(target);
    lockedFlag = true;
    if (const std::shared_ptr<Maze> owner = maze.lock()) {
        const std::shared_ptr<lumo::event::LUMOEvent>& arrival = owner->getArrivalEvent();
        // Maze::process recognises an arrival by comparing this source with its mouse.
        arrival->setSource(shared_from_this());
        auto self = std::static_pointer_cast<MazeMouse>(shared_from_this());
        owner->animate(RUN_TIME, 0, arrival,
                       std::make_shared<lumo::vo::effect::Fly>(self, getPos(), Maze::standingPoint(*cell, *this)));
    }
    // Starts the frames again after unlock has stopped them.
    reset();
}

void MazeMouse::setOrientation(std::int32_t o)
{
    orientation = o;
    constexpr float pi = std::numbers::pi_v<float>;
    switch (o) {
    case Orientation::TOP:
        // Angles are in radians from the upward picture: RIGHT is a quarter turn, BOTTOM a half
        // and LEFT three quarters.
        rotateTo(0.0f);
        break;
    case Orientation::BOTTOM:
        rotateTo(pi);
        break;
    case Orientation::RIGHT:
        rotateTo(pi / 2.0f);
        break;
    case Orientation::LEFT:
        rotateTo(3.0f * pi / 2.0f);
        break;
    default:
        break;
    }
}

void MazeMouse::unlock()
{
    lockedFlag = false;
    finish();
}

void MazeMouse::init(const std::shared_ptr<lumo::xml::Attributes>& attributes,
                     const std::shared_ptr<lumo::engine::DataRes>& resources)
{
    VOAnimation::init(attributes, resources);
    setOrientation(attributes->get("orientation", std::int32_t{0}));
}

} // namespace game::marl::minigames
