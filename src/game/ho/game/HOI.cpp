/*
 * Forwards to HOI1, which builds the trees on first use.
 */
#include "game/ho/game/HOI.h"

#include "game/ho/game/HOI1.h"

namespace game::ho::game {

std::shared_ptr<lumo::game::stats::Stats> HOI::getCurrentStats()
{
    return HOI1::episode();
}

} // namespace game::ho::game
