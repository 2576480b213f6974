#pragma once

#include "lumo/screen/XMLScreen.h"

#include <memory>
#include <string>

namespace game::screen {

// The base of every menu-like screen of the game: a screen file whose keyboard users leave it with Escape or
// Backspace. The key closes the screen when it is released, so the press still reaches the objects and the
// release cannot fall through to the screen below.
class MenuScreen : public lumo::screen::XMLScreen {
public:
    MenuScreen() = default;
    explicit MenuScreen(std::string file) : lumo::screen::XMLScreen(std::move(file)) {}

    // A released Escape or Backspace closes the screen and is consumed; everything else as on any screen.
    bool dispatch(const std::shared_ptr<lumo::event::Event>& event) override;
};

} // namespace game::screen
