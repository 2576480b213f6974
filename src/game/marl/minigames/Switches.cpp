/*
 * Plays the switch board on the screen's own objects. init places the nine switches by their bit
 * index; a click from a Switch flips it and then the six names of its pair, and the board is
 * checked afterwards. A click goes on to the base class whether or not it solved the board.
 */
#include "game/marl/minigames/Switches.h"

#include "game/marl/minigames/Switch.h"
#include "game/marl/minigames/SwitchBoard.h"
#include "lumo/core/Log.h"
#include "lumo/engine/MediaPlayer.h"
#include "lumo/event/LUMOEvent.h"
#include "lumo/ivo/IVObject.h"
#include "lumo/vo/VObject.h"

#include <bit>

namespace game::marl::minigames {

namespace {

// The board index of a name "ij" on the board, from its bit.
std::size_t indexOf(SwitchBoard::State bit)
{
    // The bit must not be 0: that would give 32, past the end of the board.
    return static_cast<std::size_t>(std::countr_zero(bit));
}

} // namespace

void Switches::init()
{
    MiniGameScreen::init();
    for (std::int32_t i = 1; i <= 3; ++i) {
        for (std::int32_t j = 1; j <= 3; ++j) {
            const std::string name = std::to_string(i) + std::to_string(j);
            board.at(indexOf(SwitchBoard::bitOf(name))) = std::dynamic_pointer_cast<Switch>(getByName(name));
        }
    }
}

bool Switches::checkSwitches() const
{
    for (const auto& s : board) {
        // An empty place counts as off, so a board with a switch missing is never solved.
        if (!s || !s->getSwitched())
            return false;
    }
    return true;
}

void Switches::toggle(Switch& s)
{
    s.toggle();
    if (const auto sounds = player())
        sounds->play("sound.minigame_switch.click");
}

void Switches::toggle(const std::string& name)
{
    const SwitchBoard::State bit = SwitchBoard::bitOf(name);
    // A name off the board has no index, so the bit is tested before indexOf.
    const std::shared_ptr<Switch> s = bit != 0 ? board.at(indexOf(bit)) : nullptr;
    if (!s) {
        lumo::core::Log::error(this, "no switch \"" + name + "\" to flip");
        return;
    }
    toggle(*s);
}

bool Switches::process(const std::shared_ptr<lumo::event::Event>& event)
{
    // A click is rare enough for a cast of its source.
    if (auto* s = dynamic_cast<Switch*>(event->getSource().get())) {
        toggle(*s);
        // Duplicates are flipped one by one: a switch named twice clicks twice and ends as it was.
        for (const std::string& name : SwitchBoard::lines(s->getPair()))
            toggle(name);
        // Checked only after the whole press, since the board may be all on for a moment between
        // two flips.
        if (checkSwitches()) {
            if (const auto switches = getByName("switches")) {
                if (lumo::ivo::IVObject* clicks = switches->asInteractive())
                    clicks->disable();
            }
            // Having no source, this event fails the Switch cast above if it comes through
            // process, and goes on to the base class.
            schedule(SOLVED_DELAY, std::make_shared<lumo::event::LUMOEvent>(nullptr, EVENT_MINI_GAME_COMPLETE));
        }
    }
    return MiniGameScreen::process(event);
}

} // namespace game::marl::minigames
