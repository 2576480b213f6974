/*
 * Turns keypad events into dialled text and judges the number when the OK event arrives. The text
 * typed so far lives in the display object itself: each digit reads it back, extends it through
 * PhoneDial and writes it again. init has to come first, because process and call use the three
 * objects it looks up.
 */
#include "game/marl/minigames/Phone.h"

#include "game/marl/minigames/PhoneDial.h"
#include "lumo/core/Exceptions.h"
#include "lumo/event/LUMOEvent.h"
#include "lumo/ivo/IVObject.h"
#include "lumo/vo/VOLocaleString.h"
#include "lumo/vo/VOString.h"
#include "lumo/vo/effect/Blink.h"
#include "lumo/vo/effect/Hider.h"

namespace game::marl::minigames {

namespace {

template <class T>
std::shared_ptr<T> required(const std::shared_ptr<lumo::vo::VObject>& object, const char* name)
{
    // A missing object and one of another type both cast to null, so both end in the same
    // exception.
    auto found = std::dynamic_pointer_cast<T>(object);
    if (!found)
        throw lumo::core::IllegalArgumentException(std::string("the phone has no \"") + name + "\"");
    return found;
}

} // namespace

void Phone::init()
{
    MiniGameScreen::init();
    display = required<lumo::vo::VOString>(getByName("phone"), "phone");
    message = required<lumo::vo::VOLocaleString>(getByName("msg"), "msg");
    keypad = getByName("btns");
    if (!keypad || keypad->asInteractive() == nullptr)
        throw lumo::core::IllegalArgumentException("the phone has no \"btns\"");
    display->set(std::string(" "));
}

void Phone::call()
{
    // A display without a string counts as empty, which is a wrong number.
    const bool answered = PhoneDial::answers(display->getString().value_or(""));
    message->setName(std::string(answered ? "phone.ok" : "phone.wrong"));
    message->setAlpha(1.0f);
    const auto blink = std::make_shared<lumo::vo::effect::Blink>(message, answered ? 4 : 2);
    const auto hide = std::make_shared<lumo::vo::effect::Hider>(message, true, false);
    if (answered) {
        animate(ANSWER_TIME, 0, std::make_shared<lumo::event::LUMOEvent>(shared_from_this(), EVENT_MINI_GAME_COMPLETE),
                blink, hide);
        // With the keypad off during the blinking, the player cannot dial on or call again before
        // the completion event.
        keypad->asInteractive()->disable();
    } else {
        animate(WRONG_TIME, 0, nullptr, blink, hide);
        // The display is now empty rather than one space; five digits such as "12345" match either
        // way, since blanks are trimmed.
        display->set(std::string());
    }
}

bool Phone::process(const std::shared_ptr<lumo::event::Event>& event)
{
    if (!event->isLUMOEvent())
        return MiniGameScreen::process(event);
    const std::int32_t id = event->getID();
    // Ids 1000 to 1009 stand for the digits 0 to 9, so 1007 dials 7.
    if (id >= EVENT_DIGIT && id <= EVENT_DIGIT + 9) {
        display->set(PhoneDial::dial(display->getString().value_or(""), id - EVENT_DIGIT));
        return true;
    }
    if (id == OK) {
        call();
        return true;
    }
    return MiniGameScreen::process(event);
}

} // namespace game::marl::minigames
