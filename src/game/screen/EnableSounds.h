#pragma once

#include "game/screen/MenuScreen.h"

#include <cstdint>
#include <memory>
#include <string>

namespace game::screen {

// Asks whether the game should make sound: two buttons of its screen file switch the engine's global mute
// off or on. The screen stays open after a choice; its file closes it with the event 0 (or Escape does).
class EnableSounds : public MenuScreen {
public:
    static constexpr const char* DEFAULT_XML = "screens/sounds.select.xml";
    static constexpr std::int32_t EVENT_ID_SOUND_ON = 1;
    static constexpr std::int32_t EVENT_ID_SOUND_OFF = 2;

    EnableSounds() : MenuScreen(DEFAULT_XML) {}
    explicit EnableSounds(std::string file) : MenuScreen(std::move(file)) {}

    // 1 clears and 2 sets the global mute, at once for everything that plays; then as any menu screen.
    bool process(const std::shared_ptr<lumo::event::Event>& event) override;
};

} // namespace game::screen
