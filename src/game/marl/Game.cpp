#include "game/marl/Game.h"

namespace game::marl {

void Game::Register()
{
    // Every registration below replaces one by the same name, so a second call leaves the tables as they are.
}

} // namespace game::marl
