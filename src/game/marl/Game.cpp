#include "game/marl/Game.h"

#include "game/ho/game/HOI1.h"
#include "game/marl/minigames/Hexagon.h"
#include "game/marl/minigames/HexagonSpot.h"
#include "game/marl/minigames/LetterPiece.h"
#include "game/marl/minigames/MazeCell.h"
#include "game/marl/minigames/MiniGameScreen.h"
#include "game/marl/minigames/Switch.h"

#include "lumo/xml/VOFactory.h"

namespace game::marl {

void Game::Register()
{
    // Every registration below replaces one by the same name, so a second call leaves the tables as they are.
    ho::game::HOI1::setMiniGameFactory(minigames::MiniGameScreen::getGame);
    lumo::xml::VOFactory::add<minigames::MazeCell>("cell");
    lumo::xml::VOFactory::add<minigames::Hexagon>("hexagon");
    lumo::xml::VOFactory::add<minigames::HexagonSpot>("spot");
    lumo::xml::VOFactory::add<minigames::Switch>("switch");
    lumo::xml::VOFactory::add<minigames::LetterPiece>("piece");
}

} // namespace game::marl
