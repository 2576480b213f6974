#pragma once

#include "lumo/screen/XMLScreen.h"

#include <memory>
#include <optional>
#include <random>

namespace lumo::event {
class GameEvent;
class KeyEvent;
class MouseEvent;
} // namespace lumo::event

namespace game::screen {

// A base for play screens: mouse and key input reach overridable handlers before the screen's objects, a
// released Escape pauses the screen with its sounds, game events reach a handler of their own, and the
// screen's media player runs in asynchronous mode. A subclass that overrides one process overload brings the
// others back with `using PlayScreen::process;`.
class PlayScreen : public lumo::screen::XMLScreen {
public:
    // No screen file: a subclass builds its content itself (or is given a file by name).
    PlayScreen();

    // Reads the file and takes the cursor as any screen file does, then the player goes asynchronous.
    void init() override;
    using lumo::screen::XMLScreen::init;

    // While the screen takes input, mouse and key events go to their handler first, which may consume them.
    bool dispatch(const std::shared_ptr<lumo::event::Event>& event) override;

    // An event of exactly the class GameEvent goes to process(GameEvent) first; then 0 closes and -1 quits.
    bool process(const std::shared_ptr<lumo::event::Event>& event) override;
    // For subclasses: false here.
    virtual bool process(const std::shared_ptr<lumo::event::GameEvent>& event);
    // A released Escape pauses the screen (its updates and its sounds); true then.
    virtual bool process(const std::shared_ptr<lumo::event::KeyEvent>& event);
    // For subclasses: false here.
    virtual bool process(const std::shared_ptr<lumo::event::MouseEvent>& event);

    // The screen's own random source, seeded from the clock when the screen was made; its state is laid out when
    // first asked, as most screens never draw from it.
    virtual std::mt19937& rnd();

private:
    std::mt19937::result_type seed;
    std::optional<std::mt19937> random;
};

} // namespace game::screen
