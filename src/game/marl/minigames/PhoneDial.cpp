#include "game/marl/minigames/PhoneDial.h"

namespace game::marl::minigames {

std::string PhoneDial::dial(std::string_view display, std::int32_t digit)
{
    std::string text(display);
    text += std::to_string(digit);
    if (text.size() > DISPLAY_LENGTH)
        text.erase(0, text.size() - DISPLAY_LENGTH);
    return text;
}

bool PhoneDial::answers(std::string_view display)
{
    // Blanks as the control characters and the space (everything up to U+0020); the display holds only digits
    // and the starting space, so letter case never matters.
    const auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    while (!display.empty() && blank(display.front()))
        display.remove_prefix(1);
    while (!display.empty() && blank(display.back()))
        display.remove_suffix(1);
    return display == NUMBER;
}

} // namespace game::marl::minigames
