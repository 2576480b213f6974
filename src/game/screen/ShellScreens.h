#pragma once

namespace game::screen {

// The screen classes of the game shell by their full names ("game::screen::OptionsScreen" …), so that a
// settings value or a screen name ("class" or "class#file") opens them. The program registers them once at
// start-up, before the first screen is opened by name.
class ShellScreens {
public:
    ShellScreens() = delete;

    static void Register();
};

} // namespace game::screen
