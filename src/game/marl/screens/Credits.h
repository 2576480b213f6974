#pragma once

#include "game/marl/screens/Hover.h"
#include "game/screen/MenuScreen.h"

#include <cstdint>
#include <memory>

namespace game::marl::screens {

// The credits, opened above the main menu already built (Create), so that they show at once. Closing comes back
// to the main menu and saves nothing.
class Credits : public game::screen::MenuScreen {
public:
    static constexpr std::int32_t EVENT_HOVER = Hover::EVENT_ID;
    static constexpr const char* FILE = "screen/credits/credits.xml";

    Credits();

    // A new credits screen with its own resource context, its parts made, its file read and its cursor set.
    static std::shared_ptr<Credits> Create();

    // 0 plays the click sound and closes, 100 the hover sound, -1 quits.
    bool process(const std::shared_ptr<lumo::event::Event>& event) override;
    // The plain close, then the way back to the main menu.
    bool close() override;
    using MenuScreen::close;

private:
    void play(const char* parameter);

    bool leaving = false;
};

} // namespace game::marl::screens
