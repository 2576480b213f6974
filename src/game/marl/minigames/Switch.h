#pragma once

#include "game/marl/minigames/SwitchBoard.h"
#include "lumo/ivo/VListButton.h"

#include <cstdint>
#include <memory>

namespace game::marl::minigames {

// One switch of the switch board (element "switch"): a list button that is on or off, showing it through its
// child animation "anm" (frame 0 off, frame 1 on), with the pair that says which lines of switches a press on it
// flips as well (see SwitchBoard).
class Switch : public lumo::ivo::VListButton {
public:
    Switch() = default;

    std::int32_t getI() const { return pair.i; }
    std::int32_t getJ() const { return pair.j; }
    const SwitchBoard::Pair& getPair() const { return pair; }
    bool getSwitched() const { return switched; }

    // Inverts the switch and shows it on "anm"; a switch without "anm" still inverts, with an error in the log.
    void toggle();

    // After the list button's settings: "switched" (false), "switchi" and "switchj" (0 each).
    void init(const std::shared_ptr<lumo::xml::Attributes>& attributes,
              const std::shared_ptr<lumo::engine::DataRes>& resources) override;

private:
    bool switched = false;
    SwitchBoard::Pair pair;
};

} // namespace game::marl::minigames
