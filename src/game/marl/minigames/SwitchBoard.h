#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace game::marl::minigames {

// The rules of the 3 × 3 switch board, apart from its pictures. The switch "ij" (row i, column j, each 1 … 3)
// carries a pair (switchI, switchJ): pressing it flips the switch itself, then the three switches whose second
// digit is switchI ("1" + switchI, "2" + switchI, "3" + switchI), then the three whose first digit is switchJ.
// A switch named in both runs flips twice and ends as it was. Names outside "11" … "33" (a pair value outside
// 1 … 3) name no switch of the board.
class SwitchBoard {
public:
    struct Pair {
        std::int32_t i = 0;
        std::int32_t j = 0;
    };
    // Pairs by row and column (index 0 is row/column 1).
    using Pairs = std::array<std::array<Pair, 3>, 3>;
    // One bit per switch, bit 3 · (row − 1) + (column − 1); the board is solved at ALL_ON.
    using State = std::uint32_t;
    static constexpr State ALL_ON = 0x1FF;

    // The names a press of a switch with the pair flips besides the switch itself, in the order they flip
    // (duplicates included).
    static std::array<std::string, 6> lines(const Pair& pair);

    // The bit of the switch named "ij", or 0 for a name that is no switch of the board.
    static State bitOf(const std::string& name);

    // What one press of the switch at (row, column) (1 … 3) does to the board: the switch and its lines, each
    // flip of a name on the board inverting its bit.
    static State pressMask(std::int32_t row, std::int32_t column, const Pairs& pairs);

    // Whether some presses turn the board from start to all on.
    static bool solvable(State start, const Pairs& pairs);
};

} // namespace game::marl::minigames
