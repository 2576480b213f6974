/*
 * Runs the hexagon board: init builds spots and tiles from reference definitions, and mouse events
 * then carry one tile at a time from press to release. The press stores the tile in curHexagon
 * with its offset to the pointer, drags move it once they pass the threshold, and the release
 * either drops it or starts a turn. A turn ends later, when its event comes back through process
 * and unlocks the tile. Each release also tests whether the board is solved.
 */
#include "game/marl/minigames/Hexagons.h"

#include "game/marl/minigames/Hexagon.h"
#include "game/marl/minigames/HexagonSpot.h"
#include "lumo/core/Exceptions.h"
#include "lumo/engine/DataRes.h"
#include "lumo/engine/MediaPlayer.h"
#include "lumo/event/LUMOEvent.h"
#include "lumo/event/MouseEvent.h"
#include "lumo/vo/VOList.h"
#include "lumo/xml/Attributes.h"
#include "lumo/xml/VOFactory.h"

#include <cstdlib>

namespace game::marl::minigames {

namespace {

std::shared_ptr<lumo::xml::Attributes> definition(const lumo::engine::DataRes& resources, const std::string& name)
{
    auto found = resources.getRefData(name);
    if (!found)
        throw lumo::core::IllegalArgumentException("no definition \"" + name + "\" for the hexagon board");
    return found;
}

} // namespace

void Hexagons::init()
{
    MiniGameScreen::init();
    // Drops what an earlier init left; otherwise spots would keep the old board's entries beside
    // the new ones.
    curHexagon.reset();
    tiles.fill(nullptr);
    spots.clear();
    const std::shared_ptr<lumo::engine::DataRes> resources = getDataRes();

    // Spots come before tiles, because each tile looks up its start spot on the screen during its
    // own init.
    const auto board = std::make_shared<lumo::vo::VOList>();
    getRoot()->add(board);
    board->init(definition(*resources, "spots"), resources);
    for (std::int32_t i = 0; i < board->size(); ++i) {
        if (auto spot = std::dynamic_pointer_cast<HexagonSpot>(board->get(i)))
            spots.push_back(std::move(spot));
    }

    hexagons = std::dynamic_pointer_cast<lumo::vo::VOList>(lumo::xml::VOFactory::Create("hexagons", resources));
    if (!hexagons)
        throw lumo::core::IllegalArgumentException("the definition \"hexagons\" makes no object list");
    getRoot()->add(hexagons);

    for (std::int32_t i = 0; i < TILES; ++i) {
        const std::string name = "hexagon" + std::to_string(i + 1);
        auto tile = std::make_shared<Hexagon>();
        // Added before its init, which reaches the screen through the list.
        hexagons->add(tile);
        tile->init(definition(*resources, name), resources);
        tiles.at(static_cast<std::size_t>(i)) = std::move(tile);
    }
}

bool Hexagons::checkFinalCondition() const
{
    bool all = true;
    for (const auto& tile : tiles)
        all = tile && tile->checkFinalCondition() && all;
    return all;
}

Hexagon* Hexagons::tileOf(const lumo::core::Object* object) const
{
    for (const auto& tile : tiles) {
        // Compared by address as the common base class; a null object matches no tile.
        if (tile && static_cast<const lumo::core::Object*>(tile.get()) == object)
            return tile.get();
    }
    return nullptr;
}

bool Hexagons::process(const std::shared_ptr<lumo::event::Event>& event)
{
    if (event->isLUMOEvent() && event->getID() == Hexagon::EVENT_ROTATION) {
        const std::shared_ptr<lumo::core::Object> source = event->getSource();
        if (Hexagon* tile = tileOf(source.get())) {
            tile->finishRotation();
            if (const auto sounds = player())
                sounds->play("sound.minigame_hexagons.rotate");
        }
    }
    return MiniGameScreen::process(event);
}

bool Hexagons::process(const std::shared_ptr<lumo::event::MouseEvent>& event)
{
    const std::int32_t px = event->getX();
    const std::int32_t py = event->getY();
    switch (event->getID()) {
    case lumo::event::MouseEvent::MOUSE_PRESSED:
        return processMousePressed(px, py);
    case lumo::event::MouseEvent::MOUSE_DRAGGED:
        return processMouseDragged(px, py);
    case lumo::event::MouseEvent::MOUSE_RELEASED: {
        const bool taken = processMouseReleased(px, py);
        // A click has already counted its rotation on when this runs, so the solving turn is
        // noticed at its own release. The 150 ms of the turning picture fit within the 1000 ms
        // delay.
        if (checkFinalCondition())
            schedule(SOLVED_DELAY,
                     std::make_shared<lumo::event::LUMOEvent>(shared_from_this(), EVENT_MINI_GAME_COMPLETE));
        return taken;
    }
    default:
        return false;
    }
}

bool Hexagons::processMousePressed(std::int32_t px, std::int32_t py)
{
    if (!hexagons)
        return false;
    for (std::int32_t i = 0; i < hexagons->size(); ++i) {
        const std::shared_ptr<lumo::vo::VObject> child = hexagons->get(i);
        Hexagon* tile = tileOf(child.get());
        // A tile still turning is passed over, so a second click cannot start a turn on top of the
        // first.
        if (tile == nullptr || tile->isLocked() || !tile->hitAlpha(px, py, 0))
            continue;
        curHexagon = std::static_pointer_cast<Hexagon>(tile->shared_from_this());
        curHexagon->setDragged(false);
        // Tile position minus pointer: a tile at 100 pressed at 110 keeps -10, and with the
        // pointer at 150 it goes to 140.
        curHexagon->setAnchor(curHexagon->x - px, curHexagon->y - py);
        if (const auto sounds = player())
            sounds->play("sound.minigame_hexagons.click");
        return true;
    }
    return false;
}

bool Hexagons::processMouseDragged(std::int32_t px, std::int32_t py)
{
    if (!curHexagon)
        return false;
    const std::int32_t tx = curHexagon->getAnchor().x + px;
    const std::int32_t ty = curHexagon->getAnchor().y + py;
    // Measured from where the tile lies to where it would go: 10 across and 6 down make 16 and
    // stay a click, 10 and 7 make 17 and start the drag. Once dragged, the tile follows even the
    // smallest move.
    const std::int64_t distance =
        std::llabs(std::int64_t{tx} - curHexagon->x) + std::llabs(std::int64_t{ty} - curHexagon->y);
    // A press that wanders a little stays a click.
    if (distance <= DRAG_THRESHOLD && !curHexagon->isDragged())
        return true;
    curHexagon->move(tx, ty);
    curHexagon->setDragged(true);
    curHexagon->setZ(DRAGGED_DEPTH);
    return true;
}

bool Hexagons::processMouseReleased(std::int32_t /*px*/, std::int32_t /*py*/)
{
    if (!curHexagon)
        return false;
    if (curHexagon->isDragged()) {
        bool placed = false;
        // Every spot is tried from where the tile stands by then, without stopping at the first.
        for (const auto& spot : spots) {
            if (!curHexagon->checkSpotCondition(*spot))
                continue;
            curHexagon->moveToNewSpot(spot);
            placed = true;
            if (const auto sounds = player())
                sounds->play("sound.minigame_hexagons.place");
        }
        // The tile kept its link to the last spot during the drag, so only its coordinates need
        // putting back.
        if (!placed)
            curHexagon->moveToLastSpot();
        curHexagon->setDragged(false);
    } else {
        curHexagon->startRotation(*this);
    }
    curHexagon.reset();
    return true;
}

} // namespace game::marl::minigames
