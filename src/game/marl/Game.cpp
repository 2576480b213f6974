#include "game/marl/Game.h"

#include "game/effects/CommonEffect.h"
#include "game/effects/MultiShift.h"
#include "game/effects/VOSpeech.h"

#include "lumo/xml/VOFactory.h"

namespace game::marl {

void Game::Register()
{
    // Every registration below replaces one by the same name, so a second call leaves the tables as they are.
    lumo::xml::VOFactory::add<effects::VOSpeech>("speech");
    lumo::xml::VOFactory::add<effects::CommonEffect>("commoneffect");
    lumo::xml::VOFactory::add<effects::MultiShift>("shifting");
}

} // namespace game::marl
