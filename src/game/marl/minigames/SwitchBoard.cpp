/*
 * Works out switch presses as arithmetic on nine bits. lines names what a pair flips, bitOf turns
 * a name into its bit, pressMask combines them into one mask per switch, and solvable searches the
 * boards those masks can reach.
 */
#include "game/marl/minigames/SwitchBoard.h"

#include <vector>

namespace game::marl::minigames {

std::array<std::string, 6> SwitchBoard::lines(const Pair& pair)
{
    std::array<std::string, 6> names;
    // The pair (2, 3) gives "12", "22", "32", then "31", "32", "33", with "32" named twice.
    for (std::size_t k = 0; k < 3; ++k) {
        names.at(k) = std::to_string(k + 1);
        names.at(k) += std::to_string(pair.i);
        names.at(k + 3) = std::to_string(pair.j) + std::to_string(k + 1);
    }
    return names;
}

SwitchBoard::State SwitchBoard::bitOf(const std::string& name)
{
    if (name.size() != 2 || name[0] < '1' || name[0] > '3' || name[1] < '1' || name[1] > '3')
        return 0;
    // For "23" this is 3 * 1 + 2 = 5, so the bit is 32.
    return State{1} << (3 * (name[0] - '1') + (name[1] - '1'));
}

SwitchBoard::State SwitchBoard::pressMask(std::int32_t row, std::int32_t column, const Pairs& pairs)
{
    // A row or column outside 1 to 3 makes at() throw, as 0 wraps to a huge index.
    const Pair& pair = pairs.at(static_cast<std::size_t>(row - 1)).at(static_cast<std::size_t>(column - 1));
    State mask = bitOf(std::to_string(row) + std::to_string(column));
    // XOR lets repeated names cancel: "22" with the pair (2, 2) is named three times in all and so
    // flips once.
    for (const std::string& name : lines(pair))
        mask ^= bitOf(name);
    return mask;
}

bool SwitchBoard::solvable(State start, const Pairs& pairs)
{
    // Presses commute and a second press undoes the first, so the reachable boards are start XOR any sum of the
    // nine masks: a walk over the 512 boards from start finds them.
    std::vector<State> masks;
    masks.reserve(9);
    for (std::int32_t r = 1; r <= 3; ++r) {
        for (std::int32_t c = 1; c <= 3; ++c)
            masks.push_back(pressMask(r, c, pairs));
    }
    std::array<bool, 512> seen{};
    // Cutting the start to nine bits keeps it a valid index into seen; the masks hold no higher
    // bits either.
    std::vector<State> open{start & ALL_ON};
    seen.at(start & ALL_ON) = true;
    while (!open.empty()) {
        const State board = open.back();
        open.pop_back();
        if (board == ALL_ON)
            return true;
        for (const State mask : masks) {
            const State next = board ^ mask;
            if (!seen.at(next)) {
                // Marked when pushed, so a board enters the list at most once and the walk ends.
                seen.at(next) = true;
                open.push_back(next);
            }
        }
    }
    return false;
}

} // namespace game::marl::minigames
