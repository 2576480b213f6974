#pragma once

#include "lumo/core/EventHandler.h"
#include "lumo/core/Object.h"

#include <memory>
#include <string>

namespace game::ho::game {

// Sets a mark (key = 1) in the episode statistics when the event queue is drained on the main thread, the only
// thread that changes the trees. Screens that mark themselves seen or done as they close post one, since a screen
// that fails to build closes on the thread that builds it.
class DoneMark : public lumo::core::Object, public lumo::core::EventHandler {
public:
    explicit DoneMark(std::string key) : key(std::move(key)) {}

    // Queues the mark key, with source as the event's source.
    static void post(const std::shared_ptr<lumo::core::Object>& source, const std::string& key);

    bool dispatch(const std::shared_ptr<lumo::event::Event>& event) override;
    bool process(const std::shared_ptr<lumo::event::Event>& /*event*/) override { return false; }

private:
    const std::string key;
};

} // namespace game::ho::game
