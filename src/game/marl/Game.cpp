#include "game/marl/Game.h"

#include "game/effects/CommonEffect.h"
#include "game/effects/MultiShift.h"
#include "game/effects/VOAnimationExt.h"
#include "game/effects/VOCourse.h"
#include "game/effects/VOFade.h"
#include "game/effects/VORotatedProgress.h"
#include "game/effects/VOScaler.h"
#include "game/effects/VOSpeech.h"
#include "game/ho/game/AnimationList.h"
#include "game/ho/game/VHOI.h"

#include "lumo/xml/VOFactory.h"

namespace game::marl {

void Game::Register()
{
    // Every registration below replaces one by the same name, so a second call leaves the tables as they are.
    using lumo::xml::VOFactory;
    VOFactory::add<effects::VOSpeech>("speech");
    VOFactory::add<effects::CommonEffect>("commoneffect");
    VOFactory::add<effects::MultiShift>("shifting");
    VOFactory::add<effects::VOFade>("fader");
    VOFactory::add<effects::VOAnimationExt>("animationext");
    VOFactory::add<effects::VOScaler>("scaler");
    VOFactory::add<effects::VOCourse>("course");
    VOFactory::add<effects::VORotatedProgress>("rprogress");
    VOFactory::add<ho::game::VHOI>("hoi");
    VOFactory::add<ho::game::AnimationList>("animlist");
}

} // namespace game::marl
