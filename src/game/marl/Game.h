#pragma once

namespace game::marl {

// Puts the game in place: its element names with the visual-object factory, its screen classes with the screen
// manager and the progress state's hooks for story and mini-game screens. Call it once the shell screens are
// registered and before the first screen file is read; a second call changes nothing.
class Game {
public:
    Game() = delete;

    static void Register();

    // Whether the start-up setting "debug" reads "true" in any letter case: the switch of the game's debug keys.
    // False without an application.
    static bool debugKeys();
};

} // namespace game::marl
