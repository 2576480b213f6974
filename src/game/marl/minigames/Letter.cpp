/*
 * Runs a puzzle of loose pieces held in the list "pieces". A press takes one into curPiece, drags
 * move it, and the release sends it to its spot or back to its start, as the piece's own spot
 * condition decides. The game counts as solved once the list is empty.
 */
#include "game/marl/minigames/Letter.h"

#include "game/marl/minigames/LetterPiece.h"
#include "lumo/core/Exceptions.h"
#include "lumo/event/LUMOEvent.h"
#include "lumo/event/MouseEvent.h"
#include "lumo/vo/VOList.h"

namespace game::marl::minigames {

void Letter::init()
{
    MiniGameScreen::init();
    curPiece.reset();
    pieces = std::dynamic_pointer_cast<lumo::vo::VOList>(getByName("pieces"));
    if (!pieces)
        throw lumo::core::IllegalArgumentException("the letter has no list \"pieces\"");
}

void Letter::press(std::int32_t px, std::int32_t py)
{
    for (std::int32_t i = 0; i < pieces->size(); ++i) {
        const std::shared_ptr<lumo::vo::VObject> child = pieces->get(i);
        if (!child->hitAlpha(px, py, 0))
            continue;
        // One cast for the piece hit, not one per piece.
        auto piece = std::dynamic_pointer_cast<LetterPiece>(child);
        // Something else under the pointer does not end the search; a piece later in the list can
        // still be taken.
        if (!piece)
            continue;
        curPiece = std::move(piece);
        curPiece->setZ(TAKEN_DEPTH);
        curPiece->setState(LetterPiece::STATE_TAKEN);
        // The offset keeps the piece from jumping to the pointer at the first drag.
        curPiece->setAnchor(curPiece->x - px, curPiece->y - py);
        return;
    }
}

bool Letter::process(const std::shared_ptr<lumo::event::MouseEvent>& event)
{
    if (!pieces)
        return false;
    const std::int32_t px = event->getX();
    const std::int32_t py = event->getY();
    switch (event->getID()) {
    case lumo::event::MouseEvent::MOUSE_PRESSED:
        press(px, py);
        break;
    case lumo::event::MouseEvent::MOUSE_DRAGGED:
        if (curPiece)
            curPiece->move(curPiece->getAnchor().x + px, curPiece->getAnchor().y + py);
        break;
    case lumo::event::MouseEvent::MOUSE_RELEASED:
        if (curPiece) {
            if (curPiece->checkSpotCondition())
                curPiece->moveToSpotPoint(*getRoot());
            else
                curPiece->moveToStartPoint();
            curPiece.reset();
        }
        break;
    default:
        break;
    }
    // Tested after the switch, so the release that empties the list is noticed in the same call.
    if (pieces->size() != 0)
        return false;
    schedule(SOLVED_DELAY, std::make_shared<lumo::event::LUMOEvent>(nullptr, EVENT_MINI_GAME_COMPLETE));
    return true;
}

} // namespace game::marl::minigames
