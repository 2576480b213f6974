#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace lumo::core {
class Object;
}
namespace lumo::event {
class Event;
}
namespace lumo::game::stats {
class Value;
}
namespace lumo::vo {
class VObject;
}
namespace game::marl::screens {
class HOPlay;
}

namespace game::ho::game {

// The rules of single locations that their scene files cannot say, fixed by task numbers, event ids and object
// names of the game's data: objects brought back in the state the story has reached, items counted one by one,
// locks that stop needing a key, curtains that open, a background taller than the screen that scrolls. The scene
// makes one for itself, runs init after every task set-up and offers it every command it does not know.
//
// The three counters are the episode's own values, so they are stored with it and outlive the scene.
class PlayCrap {
public:
    // scene owns the rules and outlives them.
    explicit PlayCrap(marl::screens::HOPlay& scene);
    virtual ~PlayCrap() = default;
    PlayCrap(const PlayCrap&) = delete;
    PlayCrap& operator=(const PlayCrap&) = delete;

    // The set-up rules, after every task set-up of the scene.
    virtual void init();
    // The ids of the objects init asks for whatever the task. Each would walk the whole scene, and most scenes lack
    // most of them: init finds them in one walk, unless the scene holds them found already.
    static std::span<const std::int32_t> setUpIDs();
    // Scrolls the background "move" by its height over the screen's, up and down in turn.
    virtual void moveBG();
    // The command rules; true when the event was taken.
    virtual bool process(const std::shared_ptr<lumo::event::Event>& event);

    // Whether the background's next move goes up.
    bool isUp() const { return up; }

private:
    // The episode's counters, made with 0 when missing; none before an episode is loaded.
    void takeCounters();
    // The scene's object of that name; a missing one is a warning that names the scene's file.
    std::shared_ptr<lumo::vo::VObject> object(const std::string& name) const;
    void show(const std::string& name) const;
    // Shows prefix + i for i from 0 while i < count.
    void showNumbered(const std::string& prefix, std::int32_t count) const;
    // The first child of the list name, or every child, is used by a plain click from now on.
    void unlock(const std::string& name, bool all) const;
    void count(const std::shared_ptr<lumo::event::Event>& event, lumo::game::stats::Value& counter,
               const std::string& prefix);
    // The scene's reaction to the interactive object that sent the event.
    void use(const std::shared_ptr<lumo::event::Event>& event) const;

    marl::screens::HOPlay* scr = nullptr;
    std::shared_ptr<lumo::game::stats::Value> n_disk;
    std::shared_ptr<lumo::game::stats::Value> n_plank;
    std::shared_ptr<lumo::game::stats::Value> n_stripedvests;
    bool up = true;
    // The names that delayed gifts carry: an event holds its source weakly, so they live here until they arrive.
    std::vector<std::shared_ptr<lumo::core::Object>> gifts;
};

} // namespace game::ho::game
