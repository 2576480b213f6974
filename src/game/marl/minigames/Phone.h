#pragma once

#include "game/marl/minigames/MiniGameScreen.h"

#include <cstdint>
#include <memory>

namespace lumo::ivo {
class IVObject;
}

namespace lumo::vo {
class VOLocaleString;
class VOString;
} // namespace lumo::vo

namespace game::marl::minigames {

// The telephone mini-game: the keypad "btns" sends 1000 + a digit for its digit buttons and OK for the call;
// the display "phone" keeps the last six characters (see PhoneDial). The right number blinks "phone.ok" in
// "msg", locks the keypad and ends the game as solved when the blinking ends; a wrong one blinks "phone.wrong"
// and empties the display.
class Phone : public MiniGameScreen {
public:
    static constexpr std::int32_t OK = 3;
    static constexpr std::int32_t EVENT_DIGIT = 1000;
    static constexpr std::int64_t ANSWER_TIME = 3000;
    static constexpr std::int64_t WRONG_TIME = 2000;

    using MiniGameScreen::MiniGameScreen;

    using MiniGameScreen::init;
    // The frame's, then the display shows one space. A file without "phone" (a text), "msg" (a localised
    // text) or "btns" (an interactive object) is an IllegalArgumentException naming it.
    void init() override;

    using MiniGameScreen::process;
    // Digits and the call; then 2, 0 and -1 as every mini-game.
    bool process(const std::shared_ptr<lumo::event::Event>& event) override;

private:
    void call();

    std::shared_ptr<lumo::vo::VOString> display;
    std::shared_ptr<lumo::vo::VOLocaleString> message;
    std::shared_ptr<lumo::vo::VObject> keypad;
};

} // namespace game::marl::minigames
