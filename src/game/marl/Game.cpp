#include "game/marl/Game.h"

#include "game/ho/game/HOI1.h"
#include "game/marl/minigames/MazeCell.h"
#include "game/marl/minigames/MiniGameScreen.h"

#include "lumo/xml/VOFactory.h"

namespace game::marl {

void Game::Register()
{
    // Every registration below replaces one by the same name, so a second call leaves the tables as they are.
    ho::game::HOI1::setMiniGameFactory(minigames::MiniGameScreen::getGame);
    lumo::xml::VOFactory::add<minigames::MazeCell>("cell");
}

} // namespace game::marl
