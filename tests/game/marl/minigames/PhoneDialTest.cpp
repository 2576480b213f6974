/*
 * Checks the phone's display logic on plain strings, without a screen: dial() takes the old text
 * and a digit and returns the new text, and answers() judges the result. The tables cover the
 * six-character window and the trimming of blanks.
 */
#include "game/marl/minigames/PhoneDial.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using game::marl::minigames::PhoneDial;

struct DialCase {
    const char* why;
    std::string display;
    std::vector<std::int32_t> digits;
    const char* shown;
    bool answers;
};

const DialCase dialCases[] = {
    {"the starting space", " ", {}, " ", false},
    {"five digits after the space", " ", {1, 2, 3, 4, 5}, " 12345", true},
    {"a leading extra digit pushes the space out", " ", {9, 1, 2, 3, 4, 5}, "912345", false},
    {"after a wrong call the display is empty", "", {1, 2, 3, 4, 5}, "12345", true},
    {"seven digits keep the last six", "", {1, 2, 3, 4, 5, 6, 7}, "234567", false},
    {"six digits are never the number", "", {1, 1, 2, 3, 4, 5}, "112345", false},
    {"four digits", " ", {1, 2, 3, 4}, " 1234", false},
    {"the number then one more", " ", {1, 2, 3, 4, 5, 6}, "123456", false},
};

TEST(PhoneDial, DisplayKeepsTheLastSixAndAnswersTrimmed)
{
    for (const DialCase& c : dialCases) {
        SCOPED_TRACE(c.why);
        // Each result is fed into the next call, as the display would be. From " ", the digits 9,
        // 1, 2, 3, 4 give " 91234"; the 5 makes seven characters, so the space drops out and
        // "912345" remains.
        std::string display = c.display;
        for (const std::int32_t digit : c.digits)
            display = PhoneDial::dial(display, digit);
        EXPECT_EQ(display, c.shown);
        EXPECT_EQ(PhoneDial::answers(display), c.answers);
    }
}

TEST(PhoneDial, BlanksAroundTheNumberDoNotCount)
{
    // Blanks are ignored only at the ends.
    const std::pair<const char*, bool> cases[] = {
        {"12345", true}, {" 12345 ", true}, {"\t12345\n", true}, {"1 2345", false}, {"", false}, {"012345", false},
    };
    for (const auto& [display, answers] : cases)
        EXPECT_EQ(PhoneDial::answers(display), answers) << '"' << display << '"';
}

} // namespace
