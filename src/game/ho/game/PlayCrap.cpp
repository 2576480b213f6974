#include "game/ho/game/PlayCrap.h"

namespace game::ho::game {

void PlayCrap::init() {}

void PlayCrap::moveBG() {}

bool PlayCrap::process(const std::shared_ptr<lumo::event::Event>& /*event*/)
{
    return false;
}

} // namespace game::ho::game
