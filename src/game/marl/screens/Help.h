#pragma once

#include "game/marl/screens/Hover.h"
#include "game/screen/MenuScreen.h"

#include <cstdint>
#include <memory>

namespace game::marl::screens {

// The help pages: frames of one picture strip ("pages"), each with a title "help.h" + n and a text "help.t" + n,
// the page number "#1" of "#2" in "page-n", and "prev" and "next" enabled while there is a page that way.
class Help : public game::screen::MenuScreen {
public:
    static constexpr std::int32_t EVENT_PREV = 1;
    static constexpr std::int32_t EVENT_NEXT = 2;
    static constexpr std::int32_t EVENT_HOVER = Hover::EVENT_ID;
    static constexpr const char* FILE = "screen/help/help.xml";

    Help();

    // The base start, then the current page is shown.
    void start() override;
    // Turns by delta pages, staying within the strip.
    void incPage(std::int32_t delta);
    // 1 previous, 2 next (each with the click sound), 100 the hover sound, 0 close, -1 quit.
    bool process(const std::shared_ptr<lumo::event::Event>& event) override;

private:
    void play(const char* parameter);
};

} // namespace game::marl::screens
