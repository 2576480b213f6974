#include "game/marl/minigames/SwitchBoard.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace {

using game::marl::minigames::SwitchBoard;

struct FlipCase {
    const char* name;
    SwitchBoard::Pair pair;
    std::array<std::string, 6> lines;
    SwitchBoard::State mask; // what the press does to the board
};

// Bits: "11" 1, "12" 2, "13" 4, "21" 8, "22" 16, "23" 32, "31" 64, "32" 128, "33" 256.
const FlipCase flipCases[] = {
    // "32" lies in both runs: it flips twice and ends as it was.
    {"11", {2, 3}, {"12", "22", "32", "31", "32", "33"}, 1 + 2 + 16 + 64 + 256},
    // The switch lies in both of its own runs: three flips leave it flipped, its row and column flip once.
    {"22", {2, 2}, {"12", "22", "32", "21", "22", "23"}, 2 + 8 + 16 + 32 + 128},
    // A pair outside the board names no other switch: only the switch itself flips.
    {"13", {0, 0}, {"10", "20", "30", "01", "02", "03"}, 4},
    {"31", {4, 1}, {"14", "24", "34", "11", "12", "13"}, 64 + 1 + 2 + 4},
};

TEST(SwitchBoard, PressFlipsItselfThenTheColumnThenTheRow)
{
    for (const FlipCase& c : flipCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SwitchBoard::lines(c.pair), c.lines);
        SwitchBoard::Pairs pairs{};
        const auto row = static_cast<std::size_t>(c.name[0] - '1');
        const auto column = static_cast<std::size_t>(c.name[1] - '1');
        pairs.at(row).at(column) = c.pair;
        EXPECT_EQ(SwitchBoard::pressMask(c.name[0] - '0', c.name[1] - '0', pairs), c.mask);
    }
}

TEST(SwitchBoard, OnlyNamesOnTheBoardHaveABit)
{
    const std::pair<const char*, SwitchBoard::State> cases[] = {
        {"11", 1}, {"13", 4}, {"31", 64}, {"33", 256}, {"10", 0}, {"04", 0},
        {"41", 0}, {"1", 0},  {"111", 0}, {"", 0},     {"-1", 0},
    };
    for (const auto& [name, bit] : cases)
        EXPECT_EQ(SwitchBoard::bitOf(name), bit) << name;
}

// The cross of "ij": the pair (j, i) flips the switch's column and row.
SwitchBoard::Pairs crossPairs()
{
    SwitchBoard::Pairs pairs{};
    for (std::int32_t i = 1; i <= 3; ++i) {
        for (std::int32_t j = 1; j <= 3; ++j)
            pairs.at(static_cast<std::size_t>(i - 1)).at(static_cast<std::size_t>(j - 1)) = {j, i};
    }
    return pairs;
}

TEST(SwitchBoard, CrossPairsSolveOnly32Of512Starts)
{
    const SwitchBoard::Pairs pairs = crossPairs();
    std::int32_t solvable = 0;
    for (SwitchBoard::State start = 0; start <= SwitchBoard::ALL_ON; ++start)
        solvable += SwitchBoard::solvable(start, pairs) ? 1 : 0;
    EXPECT_EQ(solvable, 32);
}

TEST(SwitchBoard, SolvableStarts)
{
    const auto bits = [](std::initializer_list<const char*> names) {
        SwitchBoard::State state = 0;
        for (const char* name : names)
            state |= SwitchBoard::bitOf(name);
        return state;
    };
    struct Case {
        const char* why;
        SwitchBoard::State start;
        SwitchBoard::Pairs pairs;
        bool solvable;
    };
    const Case cases[] = {
        {"all on needs no press", SwitchBoard::ALL_ON, crossPairs(), true},
        // Pressing "11" and then "33" turns the remaining six on.
        {"on 13, 22, 31", bits({"13", "22", "31"}), crossPairs(), true},
        {"only 11 off", SwitchBoard::ALL_ON & ~bits({"11"}), crossPairs(), false},
        // Pressing all nine flips every switch an odd number of times.
        {"all off", 0, crossPairs(), true},
        {"only 22 on", bits({"22"}), crossPairs(), false},
        // Each switch flips only itself: every board can be solved.
        {"single flips", 0, SwitchBoard::Pairs{}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SwitchBoard::solvable(c.start, c.pairs), c.solvable) << c.why;
}

} // namespace
