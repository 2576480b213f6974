/*
 * Shows the help one page at a time. The current page is not stored here: it is the frame of the
 * "pages" animation, which incPage reads, moves and writes back before bringing the texts and
 * buttons into line. The event handler turns pages through incPage and hands whatever it doesn't
 * know to the base screen.
 */
#include "game/marl/screens/Help.h"

#include "game/marl/screens/Hover.h"

#include "lumo/engine/MediaPlayer.h"
#include "lumo/event/Event.h"
#include "lumo/ivo/Interactive.h"
#include "lumo/vo/VOAnimation.h"
#include "lumo/vo/VOLocaleString.h"
#include "lumo/vo/VOLocaleText.h"
#include "lumo/xml/Attributes.h"

#include <string>

namespace game::marl::screens {

Help::Help() : MenuScreen(FILE) {}

void Help::start()
{
    MenuScreen::start();
    // A step of 0 keeps the frame but still fills in the title, text, counter and button states.
    incPage(0);
}

void Help::incPage(std::int32_t delta)
{
    const auto pages = std::dynamic_pointer_cast<lumo::vo::VOAnimation>(getByName("pages"));
    const std::int32_t n = pages ? pages->getFramesCount() : 0;
    std::int32_t p = (pages ? pages->getFrame() : 0) + delta;
    // The upper bound goes first: with no frames it gives -1, which the lower bound then lifts to
    // 0. With 5 frames, p = 5 becomes 4 and p = -1 becomes 0.
    if (p > n - 1)
        p = n - 1;
    if (p < 1)
        p = 0;
    if (pages)
        pages->setFrame(p);
    // Frames count from 0, names and the counter from 1: frame 2 shows "help.h3" and "help.t3".
    const std::string number = std::to_string(p + 1);
    if (const auto title = std::dynamic_pointer_cast<lumo::vo::VOLocaleString>(getByName("page-h")))
        title->setName("help.h" + number);
    if (const auto text = std::dynamic_pointer_cast<lumo::vo::VOLocaleText>(getByName("page-t")))
        text->setName("help.t" + number);
    if (const auto counter = std::dynamic_pointer_cast<lumo::vo::VOString>(getByName("page-n")))
        counter->setParams(lumo::vo::VOString::Strings{number, std::to_string(n)});
    if (auto* prev = dynamic_cast<lumo::ivo::Interactive*>(getByName("prev").get()))
        prev->setEnabled(p > 0);
    if (auto* next = dynamic_cast<lumo::ivo::Interactive*>(getByName("next").get()))
        next->setEnabled(p < n - 1);
}

bool Help::process(const std::shared_ptr<lumo::event::Event>& event)
{
    if (!event || !event->isLUMOEvent())
        return MenuScreen::process(event);
    switch (event->getID()) {
    case EVENT_PREV:
        play("sound.btnClick");
        incPage(-1);
        return true;
    case EVENT_NEXT:
        play("sound.btnClick");
        incPage(1);
        return true;
    case EVENT_HOVER:
        if (Hover::onto(*event))
            play("sound.btnHover");
        return true;
    default:
        return MenuScreen::process(event);
    }
}

void Help::play(const char* parameter)
{
    // A missing parameter or player just means silence.
    const auto sound = params() ? params()->get(parameter) : std::nullopt;
    if (const auto sounds = player(); sounds && sound)
        sounds->play(*sound);
}

} // namespace game::marl::screens
