/*
 * Defers a statistics write: post queues a handler that carries the key, and dispatch looks up the
 * episode and writes.
 */
#include "game/ho/game/DoneMark.h"

#include "game/ho/game/HOI1.h"

#include "lumo/core/Log.h"
#include "lumo/event/Event.h"
#include "lumo/event/Events.h"
#include "lumo/game/stats/Stats.h"
#include "lumo/game/stats/Value.h"

namespace game::ho::game {

void DoneMark::post(const std::shared_ptr<lumo::core::Object>& source, const std::string& key)
{
    lumo::event::Events::post(std::make_shared<lumo::event::Event>(source, 0), std::make_shared<DoneMark>(key));
}

bool DoneMark::dispatch(const std::shared_ptr<lumo::event::Event>& /*event*/)
{
    // Looked up at delivery, not in post: if the episode switches in between, the mark lands in
    // the new one.
    const std::shared_ptr<lumo::game::stats::Stats> node = HOI1::episode();
    if (!node) {
        lumo::core::Log::warning("no episode to mark '" + key + "' in");
        return false;
    }
    node->get(key)->set(1.0f);
    return true;
}

} // namespace game::ho::game
