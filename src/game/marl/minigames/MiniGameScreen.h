#pragma once

#include "game/marl/screens/FadeScreen.h"
#include "lumo/event/KeyHandler.h"

#include <cstdint>
#include <memory>
#include <string>

namespace lumo::xml {
class Attributes;
}

namespace game::marl::minigames {

// What the mini-games have in common: the choice of the game by the name of the trigger that opens it, the fade
// in and out, the skip button that appears once its progress bar has run, and the mark "<trigger name>.done" in
// the episode statistics that every close leaves, whether the puzzle was solved, skipped or left with the debug
// key. The mark is written on the main thread: a close on the thread that builds the screen (a broken file)
// queues it.
class MiniGameScreen : public screens::FadeScreen, public lumo::event::KeyHandler {
public:
    // The event that ends a mini-game as solved.
    static constexpr std::int32_t EVENT_MINI_GAME_COMPLETE = 2;

    explicit MiniGameScreen(std::string file);
    MiniGameScreen(std::string file, const std::shared_ptr<lumo::xml::Attributes>& parameters);

    // The unopened game for a trigger: the end of the whole name picks the class, the name without its first
    // five characters the folder of "screen/minigames/<folder>/game.xml". The trigger's attributes and
    // "name" = name become screen parameters. None, with a warning, for a name shorter than five characters or
    // one that ends in no game's name.
    static std::shared_ptr<MiniGameScreen> getGame(const std::string& name,
                                                   const std::shared_ptr<lumo::xml::Attributes>& parameters);

    using screens::FadeScreen::init;
    // The fade screen's, then the skip timer when the file has both "progress" (a slider) and "skip".
    void init() override;

    // 2 (solved) and 0 close the screen, -1 quits; every other id is not taken.
    bool process(const std::shared_ptr<lumo::event::Event>& event) override;
    // The release of Escape closes the screen while the setting "debug" is "true" in any letter case.
    bool process(const std::shared_ptr<lumo::event::KeyEvent>& event) override;

    // The fade-out, then the done mark.
    bool close() override;

private:
    void startSkipTimer();

    // The skip timer of the last init, replaced by the next one.
    std::shared_ptr<lumo::core::TimerAnimator> skipTimer;
};

} // namespace game::marl::minigames
