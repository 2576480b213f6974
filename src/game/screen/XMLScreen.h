#pragma once

#include "lumo/screen/XMLScreen.h"

#include <string>

namespace game::screen {

// A plain screen of the game shell: its screen file and nothing else. Settings name it by class when a screen
// file needs a class of the shell rather than the engine's.
class XMLScreen : public lumo::screen::XMLScreen {
public:
    XMLScreen() = default;
    explicit XMLScreen(std::string file) : lumo::screen::XMLScreen(std::move(file)) {}
};

} // namespace game::screen
