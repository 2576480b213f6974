#pragma once

#include "game/marl/screens/Hover.h"
#include "game/screen/OptionsScreen.h"

#include <memory>

namespace game::marl::screens {

// The shell's options on the game's file, opened above the main menu. Closing, by any way, stores the media
// settings and the host's, and comes back to the main menu.
class Options : public game::screen::OptionsScreen {
public:
    static constexpr const char* FILE = "screen/options/optionsInGame.xml";
    static constexpr std::int32_t EVENT_HOVER = Hover::EVENT_ID;

    Options();

    // 0 closes, 100 on a highlighted button plays the hover sound; the rest as the shell's options.
    bool process(const std::shared_ptr<lumo::event::Event>& event) override;
    // The plain close, the way back to the main menu, then the media settings and the host's are saved.
    bool close() override;
    using OptionsScreen::close;

private:
    bool leaving = false;
};

} // namespace game::marl::screens
