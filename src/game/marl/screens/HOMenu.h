#pragma once

#include "lumo/screen/XMLScreen.h"

#include <cstdint>
#include <memory>

namespace game::marl::screens {

// The in-game menu the scene opens above itself: resume, the options, or save and leave for the main menu.
class HOMenu : public lumo::screen::XMLScreen {
public:
    static constexpr std::int32_t EVENT_RESUME = 1;
    static constexpr std::int32_t EVENT_OPTIONS = 2;
    static constexpr std::int32_t EVENT_LEAVE = 3;
    static constexpr const char* FILE = "game/menu/menu.xml";
    static constexpr const char* OPTIONS_FILE = "screen/options/optionsInGame.xml";

    HOMenu();

    // 1 closes, 2 opens the shell's options above, 3 saves (outside debug mode) and leaves for a new main menu;
    // 0 and -1 as on any screen.
    bool process(const std::shared_ptr<lumo::event::Event>& event) override;
};

} // namespace game::marl::screens
