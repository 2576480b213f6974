/*
 * Puts overridable mouse, key and game-event hooks in front of the engine screen's own event
 * handling. Input enters through dispatch, which picks a process overload by the event's kind; a
 * game event is picked out in process(Event) by its run-time class. Whatever a hook answers false
 * to goes on to the base class.
 */
#include "game/screen/PlayScreen.h"

#include "lumo/engine/MediaPlayer.h"
#include "lumo/event/GameEvent.h"
#include "lumo/event/KeyCodes.h"
#include "lumo/event/KeyEvent.h"
#include "lumo/event/MouseEvent.h"

#include <chrono>
#include <typeinfo>

namespace game::screen {

PlayScreen::PlayScreen()
    : seed(static_cast<std::mt19937::result_type>(std::chrono::high_resolution_clock::now().time_since_epoch().count()))
{}

std::mt19937& PlayScreen::rnd()
{
    // Later calls continue the same sequence, since the generator is built from the seed just
    // once.
    if (!random)
        random.emplace(seed);
    return *random;
}

void PlayScreen::init()
{
    lumo::screen::XMLScreen::init();
    if (auto p = player())
        p->setAsyncMode(true);
}

bool PlayScreen::dispatch(const std::shared_ptr<lumo::event::Event>& event)
{
    // A null event, or a hidden, disabled or closed screen, skips the hooks but still reaches the
    // base dispatch.
    if (event && visible() && enabled() && !closed()) {
        if (event->isMouseEvent() && process(std::static_pointer_cast<lumo::event::MouseEvent>(event)))
            return true;
        if (event->isKeyEvent() && process(std::static_pointer_cast<lumo::event::KeyEvent>(event)))
            return true;
    }
    return lumo::screen::XMLScreen::dispatch(event);
}

bool PlayScreen::process(const std::shared_ptr<lumo::event::Event>& event)
{
    // The exact class: a subclass of GameEvent carries a meaning of its own that the game handler must not
    // take for a plain game event.
    if (event) {
        const lumo::event::Event& received = *event;
        if (typeid(received) == typeid(lumo::event::GameEvent) &&
            process(std::static_pointer_cast<lumo::event::GameEvent>(event)))
            return true;
    }
    return lumo::screen::XMLScreen::process(event);
}

bool PlayScreen::process(const std::shared_ptr<lumo::event::GameEvent>& /*event*/)
{
    return false;
}

bool PlayScreen::process(const std::shared_ptr<lumo::event::KeyEvent>& event)
{
    // The press of Escape answers false and goes on to the base; the event must not be null, which
    // dispatch has checked.
    if (event->getID() == lumo::event::KeyEvent::KEY_RELEASED && event->getKeyCode() == lumo::event::VK_ESCAPE) {
        pause();
        return true;
    }
    return false;
}

bool PlayScreen::process(const std::shared_ptr<lumo::event::MouseEvent>& /*event*/)
{
    return false;
}

} // namespace game::screen
