/*
 * Keeps a board tile's place and turn. Tile and spot point at each other through weak links, and
 * moveToNewSpot changes both sides together. A drag changes only the coordinates, so the tile
 * belongs to its last spot until it is dropped. A turn runs from startRotation, which locks the
 * tile, to finishRotation, which the board calls when the turn's event arrives.
 */
#include "game/marl/minigames/Hexagon.h"

#include "game/marl/minigames/HexagonSpot.h"
#include "lumo/core/Exceptions.h"
#include "lumo/event/LUMOEvent.h"
#include "lumo/screen/Screen.h"
#include "lumo/util/Utf8.h"
#include "lumo/vo/VOContainer.h"
#include "lumo/vo/VOList.h"
#include "lumo/vo/effect/Rotate.h"
#include "lumo/xml/Attributes.h"

#include <numbers>

namespace game::marl::minigames {

bool Hexagon::checkFinalCondition() const
{
    const auto spot = lastSpot.lock();
    return spot && spot->getPosition() == finalPosition && rotation == finalRotation;
}

bool Hexagon::checkSpotCondition(const HexagonSpot& spot) const
{
    // Widened before subtracting, so the difference of two positions cannot overflow. A radius of
    // 20 gives a limit of 400: an offset of 12 and 16 makes exactly 400 and is still outside.
    const std::int64_t dx = std::int64_t{x} - spot.x;
    const std::int64_t dy = std::int64_t{y} - spot.y;
    return dx * dx + dy * dy < spotRadius2;
}

void Hexagon::finishRotation()
{
    // The new frame already shows the tile turned, so the effect's angle has to go back to zero or
    // the turn would show twice.
    rotateTo(0.0f);
    setFrame(rotation);
    locked = false;
}

void Hexagon::startRotation(lumo::screen::Screen& screen)
{
    locked = true;
    // 5 goes on to 0; a start of -3 gives -2 here and becomes 4 below.
    rotation = (rotation + 1) % 6;
    if (rotation < 0) // a negative start from the file still counts round within 0 … 5
        rotation += 6;
    auto self = std::static_pointer_cast<Hexagon>(shared_from_this());
    auto turn = std::make_shared<lumo::vo::effect::Rotate>(self, -std::numbers::pi_v<float> / 3.0f);
    screen.animate(ROTATION_TIME, 0, std::make_shared<lumo::event::LUMOEvent>(self, EVENT_ROTATION), turn);
}

void Hexagon::moveToLastSpot()
{
    if (const auto spot = lastSpot.lock())
        move(spot->x, spot->y);
}

void Hexagon::moveToNewSpot(const std::shared_ptr<HexagonSpot>& spot)
{
    if (!spot)
        throw lumo::core::NullPointerException("a tile moved to no spot");
    const auto former = lastSpot.lock();
    if (former)
        former->popHexagon();
    // Both spots are emptied before either tile is set down. With A on spot 1 and B on spot 2,
    // moving A to 2 sends B to 1 through this same method, which finds both spots empty and goes
    // no deeper. A is linked to 2 only afterwards, since B's move pops spot 2 as its former one
    // and would take A off again.
    const auto other = spot->popHexagon();
    if (other && former && other.get() != this)
        other->moveToNewSpot(former);
    lastSpot = spot;
    spot->pushHexagon(std::static_pointer_cast<Hexagon>(shared_from_this()));
    move(spot->x, spot->y);
}

void Hexagon::init(const std::shared_ptr<lumo::xml::Attributes>& attributes,
                   const std::shared_ptr<lumo::engine::DataRes>& resources)
{
    VOAnimation::init(attributes, resources);
    const lumo::xml::Attributes& a = *attributes;
    rotation = a.get("rotation", std::int32_t{0});
    const std::int64_t radius = a.get("spot.radius", std::int32_t{0});
    spotRadius2 = radius * radius;

    // The spot is found through the screen, so the tile must already be in a list on that screen
    // when init runs.
    auto* screen = dynamic_cast<lumo::vo::VOContainer*>(getScreen());
    const auto found = screen != nullptr ? screen->getByName("spots") : nullptr;
    lumo::vo::VOList* spots = found ? found->asList() : nullptr;
    if (spots == nullptr)
        throw lumo::core::IllegalArgumentException("a tile without a \"spots\" list on its screen");
    const std::string spotName = a.get("spot", "");
    const auto spot = std::dynamic_pointer_cast<HexagonSpot>(spots->getByID(lumo::util::Utf8::hash(spotName)));
    if (!spot)
        throw lumo::core::IllegalArgumentException("no start spot \"" + spotName + "\" in \"spots\"");
    // A second tile on the same start spot would push the first off the board with nowhere to go.
    const auto holder = spot->getHexagon();
    if (holder && holder.get() != this)
        throw lumo::core::IllegalArgumentException("start spot \"" + spotName + "\" is another tile's");
    moveToNewSpot(spot);

    finalPosition = a.get("final.position", std::int32_t{-1});
    finalRotation = a.get("final.rotation", std::int32_t{-1});
}

} // namespace game::marl::minigames
