#pragma once

#include "game/marl/minigames/MiniGameScreen.h"

#include <array>
#include <memory>
#include <string>

namespace game::marl::minigames {

class Switch;

// The switch board mini-game: nine switches "11" … "33" inside "switches"; a press flips the switch and the two
// lines its pair names (see SwitchBoard), each flip with the click sound "sound.minigame_switch.click". When all
// nine are on, "switches" stops taking clicks and the game ends as solved a second later.
class Switches : public MiniGameScreen {
public:
    static constexpr std::int64_t SOLVED_DELAY = 1000;

    using MiniGameScreen::MiniGameScreen;

    using MiniGameScreen::init;
    // The frame's, then the nine switches are found by name (a missing one is logged when it is flipped).
    void init() override;

    // Whether all nine switches are on.
    bool checkSwitches() const;

    using MiniGameScreen::process;
    // A switch's click flips it and its lines; then 2, 0 and -1 as every mini-game. The switches' own ids are
    // not taken.
    bool process(const std::shared_ptr<lumo::event::Event>& event) override;

private:
    // Flips the switch of that name, logging a name that is no switch of the board.
    void toggle(const std::string& name);
    void toggle(Switch& s);

    // By row and column, "11" first; null where the file has none.
    std::array<std::shared_ptr<Switch>, 9> board{};
};

} // namespace game::marl::minigames
