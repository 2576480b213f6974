#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace game::marl::minigames {

// The telephone's display and its check of a call, apart from the screen. The display starts as one space, so
// the first five digits make six characters whose trimmed form is those five; it keeps only the last six
// characters, so a sixth digit pushes the space out and six digits are never the number.
class PhoneDial {
public:
    // The number that answers: the letter's pieces show it, and the demo's picture generator draws it from here.
    static constexpr std::string_view NUMBER = "12345";
    static constexpr std::size_t DISPLAY_LENGTH = 6;

    // The display's text with the digit appended, cut to its last six characters.
    static std::string dial(std::string_view display, std::int32_t digit);

    // Whether the display, without leading and trailing blanks, is the number.
    static bool answers(std::string_view display);
};

} // namespace game::marl::minigames
