#pragma once

#include "game/screen/MenuScreen.h"

#include <memory>
#include <string>

namespace demo {

// The engine demo's screens: a menu screen file whose buttons open the screen named by the parameter "next"
// (event 10) or "options" (event 12) above this one and switch to the next configured locale (event 11); the
// slider "volume" (event 13) shows and sets the master volume. 0 closes the screen and -1 ends the program, as
// on every screen. The buttons' events play the sound the parameter "click" names, and the parameter "music"
// names a track started with the screen.
class DemoScreen : public game::screen::MenuScreen {
public:
    static constexpr std::int32_t EVENT_NEXT = 10;
    static constexpr std::int32_t EVENT_LOCALE = 11;
    static constexpr std::int32_t EVENT_OPTIONS = 12;
    static constexpr std::int32_t EVENT_VOLUME = 13;

    DemoScreen() = default;
    explicit DemoScreen(std::string file) : game::screen::MenuScreen(std::move(file)) {}

    // The screen file, the music track, then the volume slider set to the player's master volume.
    void init() override;
    bool process(const std::shared_ptr<lumo::event::Event>& event) override;

private:
    // Opens the screen that the parameter names, when there is one.
    void openNamed(const char* parameter);
};

} // namespace demo
