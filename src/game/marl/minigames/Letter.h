#pragma once

#include "game/marl/minigames/MiniGameScreen.h"
#include "lumo/event/MouseHandler.h"

#include <cstdint>
#include <memory>

namespace lumo::vo {
class VOList;
}

namespace game::marl::minigames {

class LetterPiece;

// The torn letter mini-game: the pieces of the list "pieces" are taken with a press, follow the pointer and,
// released strictly within their snap distance, stay at their place in the letter; otherwise they go back. When
// no loose piece is left, every mouse event that reaches the screen ends the game as solved 1 ms later.
class Letter : public MiniGameScreen, public lumo::event::MouseHandler {
public:
    static constexpr std::int32_t TAKEN_DEPTH = 100;
    static constexpr std::int64_t SOLVED_DELAY = 1;

    using MiniGameScreen::MiniGameScreen;

    using MiniGameScreen::init;
    // The frame's, then the list "pieces" (an IllegalArgumentException naming it when missing); no piece taken.
    void init() override;

    using MiniGameScreen::process;
    // Press (501) takes the first piece in list order with an opaque pixel under the pointer, drag (506) moves
    // it, release (502) drops it. True only once the letter is whole.
    bool process(const std::shared_ptr<lumo::event::MouseEvent>& event) override;

    // The piece being dragged, or null.
    const std::shared_ptr<LetterPiece>& getCurPiece() const { return curPiece; }

private:
    void press(std::int32_t px, std::int32_t py);

    std::shared_ptr<lumo::vo::VOList> pieces;
    std::shared_ptr<LetterPiece> curPiece;
};

} // namespace game::marl::minigames
