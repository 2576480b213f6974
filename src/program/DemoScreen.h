#pragma once

#include "game/screen/MenuScreen.h"

#include <memory>
#include <string>

namespace program {

// The engine demo's screens: a menu screen file whose buttons open the screen named by the parameter "next"
// above this one (event 10) and switch to the next configured locale (event 11); 0 closes the screen and -1
// ends the program, as on every screen.
class DemoScreen : public game::screen::MenuScreen {
public:
    static constexpr std::int32_t EVENT_NEXT = 10;
    static constexpr std::int32_t EVENT_LOCALE = 11;

    DemoScreen() = default;
    explicit DemoScreen(std::string file) : game::screen::MenuScreen(std::move(file)) {}

    bool process(const std::shared_ptr<lumo::event::Event>& event) override;
};

} // namespace program
