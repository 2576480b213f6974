#pragma once

#include <memory>

namespace lumo::event {
class Event;
}
namespace game::marl::screens {
class HOPlay;
}

namespace game::ho::game {

// The rules of single locations that their scene files cannot say. The scene makes one for itself, runs init once
// its objects and desk are built and offers it every command it does not know. No location has rules yet: init
// does nothing and no command is taken.
class PlayCrap {
public:
    // scene owns the rules and outlives them.
    explicit PlayCrap(marl::screens::HOPlay& scene) : scr(&scene) {}
    virtual ~PlayCrap() = default;
    PlayCrap(const PlayCrap&) = delete;
    PlayCrap& operator=(const PlayCrap&) = delete;

    // The set-up rules, after every task set-up of the scene.
    virtual void init();
    // Moves the scrolling background of a location that has one.
    virtual void moveBG();
    // The command rules; true when the event was taken.
    virtual bool process(const std::shared_ptr<lumo::event::Event>& event);

protected:
    marl::screens::HOPlay* scr = nullptr;
};

} // namespace game::ho::game
