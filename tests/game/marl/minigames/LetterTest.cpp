// The torn letter on a small file of its own: taking, dragging and dropping pieces, which piece a press takes,
// and the end of the game.

#include "game/marl/minigames/Letter.h"
#include "game/marl/minigames/LetterPiece.h"

#include "MiniGameStage.h"

#include "lumo/event/MouseEvent.h"
#include "lumo/test/MemoryImage.h"
#include "lumo/vo/VOList.h"

#include <gtest/gtest.h>

namespace {

using game::marl::minigames::Letter;
using game::marl::minigames::LetterPiece;
using game::marl::minigames::test::Point;
using lumo::event::MouseEvent;
using lumo::test::MemoryImage;

// The name "mini.letter" that open() passes to getGame has to lead to this path, because SetUp
// stores the letter below under it.
constexpr const char* FILE_NAME = "screen/minigames/letter/game.xml";

// "p2" overlaps "p1" over x 120 … 140; "p3" has a transparent corner.
constexpr const char* LETTER = R"(<list id="page">
    <list id="pieces">
        <piece id="p1" src="piece.png" z="1" ax="100" ay="100" spot.point.x="300" spot.point.y="300"
               spot.radius="20"/>
        <piece id="p2" src="piece.png" z="2" ax="120" ay="100" spot.point.x="400" spot.point.y="300"
               spot.radius="20"/>
        <piece id="p3" src="corner.png" z="3" ax="500" ay="100" spot.point.x="500" spot.point.y="300"
               spot.radius="20"/>
    </list>
</list>)";

// Each test starts with the letter open and faded in. Pointer events go through the manager, as
// real ones would, and the tests then read back the held piece, the positions and the two
// containers a piece can be in: the list "pieces" and the screen's root.
class LetterTest : public game::marl::minigames::test::MiniGameStage {
protected:
    void SetUp() override
    {
        MiniGameStage::SetUp();
        // All 40 by 40 pixels are opaque, so "p1" covers x 100 to 139 and "p2" covers x 120 to
        // 159.
        source->addImage("piece.png", MemoryImage::filled(40, 40, -1));
        std::vector<std::int32_t> corner(40 * 40, -1);
        // Clears the top left 8 by 8 pixels. "p3" stands at (500, 100), so a press at (502, 102)
        // lands on its pixel (2, 2), which is transparent.
        for (std::int32_t y = 0; y < 8; ++y) {
            for (std::int32_t x = 0; x < 8; ++x)
                corner.at(static_cast<std::size_t>(y * 40 + x)) = 0;
        }
        source->addImage("corner.png", MemoryImage::create(40, 40, std::move(corner)));
        source->add(FILE_NAME, LETTER);
        open();
    }

    // A new game in place of the open ones, faded in.
    void open()
    {
        // A test may call this again after SetUp has already opened a game, so the old screens
        // have to go first.
        manager->clear();
        screen = std::dynamic_pointer_cast<Letter>(Letter::getGame("mini.letter", nullptr));
        ASSERT_NE(screen, nullptr);
        start(screen);
        fadeIn(*screen);
    }

    // Hands on what dispatch returns. In these tests that is false for a press and true for the
    // release that ends the game.
    bool mouse(std::int32_t id, Point p)
    {
        return manager->dispatch(std::make_shared<MouseEvent>(manager, id, now, 0, p.x, p.y, 1, 1));
    }

    // Looks the piece up by name on each call, and gives null if the name belongs to no
    // LetterPiece.
    std::shared_ptr<LetterPiece> piece(const char* name) const
    {
        return std::dynamic_pointer_cast<LetterPiece>(screen->getByName(name));
    }

    static Point at(const LetterPiece& p) { return {p.x, p.y}; }

    // A piece counts as loose while the list "pieces" holds it; a negative index means it has left
    // the list.
    bool loose(const char* name) const
    {
        const auto pieces = std::dynamic_pointer_cast<lumo::vo::VOList>(screen->getByName("pieces"));
        return pieces->getIndex(piece(name)) >= 0;
    }

    std::shared_ptr<Letter> screen;
};

TEST_F(LetterTest, APressTakesTheFirstPieceWithAnOpaquePixelAndADragMovesIt)
{
    const auto p1 = piece("p1");
    // The transparent corner of "p3" takes nothing.
    mouse(MouseEvent::MOUSE_PRESSED, {502, 102});
    EXPECT_EQ(screen->getCurPiece(), nullptr);
    mouse(MouseEvent::MOUSE_RELEASED, {502, 102});
    EXPECT_EQ(at(*piece("p3")), (Point{500, 100}));

    // Where "p1" and "p2" overlap, the first in list order.
    mouse(MouseEvent::MOUSE_PRESSED, {130, 110});
    // "p2" has the higher z, 2 against 1, yet "p1" is taken: list order decides here, not depth.
    EXPECT_EQ(screen->getCurPiece(), p1);
    EXPECT_EQ(p1->getState(), LetterPiece::STATE_TAKEN);
    EXPECT_EQ(p1->getZ(), 100);
    EXPECT_EQ(p1->getScale().x, 1.0f);
    // The anchor is the piece's position minus the press: 100 - 130 = -30 and 100 - 110 = -10. A
    // drag adds it to the pointer, so the piece keeps its place under the cursor.
    EXPECT_EQ(p1->getAnchor().x, -30);
    EXPECT_EQ(p1->getAnchor().y, -10);

    // No threshold: the first pixel moves it.
    mouse(MouseEvent::MOUSE_DRAGGED, {131, 110});
    // 131 - 30 = 101 and 110 - 10 = 100.
    EXPECT_EQ(at(*p1), (Point{101, 100}));
    mouse(MouseEvent::MOUSE_DRAGGED, {250, 260});
    EXPECT_EQ(at(*p1), (Point{220, 250}));
}

TEST_F(LetterTest, AReleaseWithinTheRadiusPlacesThePieceForGoodOtherwiseItGoesBack)
{
    struct Case {
        const char* why;
        Point drop; // where the piece stands at the release
        bool placed;
    };
    // The spot is (300, 300) with radius 20, compared strictly: 12² + 15² = 369 is below 400 and
    // places the piece, while 12² + 16² = 400 does not.
    const Case cases[] = {
        {"on its place", {300, 300}, true},
        {"(12, 15) away", {312, 315}, true},
        {"(12, 16) away: at the radius", {312, 316}, false},
        {"far away", {200, 200}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // A placed piece stays placed, so each case needs a fresh letter.
        open();
        const auto p1 = piece("p1");
        // x 110 is left of "p2", which begins at 120. The press is 10 px inside "p1", hence the 10
        // added to each drop point below.
        mouse(MouseEvent::MOUSE_PRESSED, {110, 110});
        mouse(MouseEvent::MOUSE_DRAGGED, {c.drop.x + 10, c.drop.y + 10});
        mouse(MouseEvent::MOUSE_RELEASED, {c.drop.x + 10, c.drop.y + 10});
        EXPECT_EQ(screen->getCurPiece(), nullptr);
        // Both outcomes leave z at 2, although the file gave this piece 1.
        EXPECT_EQ(p1->getZ(), 2);
        if (c.placed) {
            // The piece snaps to the exact spot: dropped at (312, 315), it ends at (300, 300).
            EXPECT_EQ(at(*p1), (Point{300, 300}));
            EXPECT_FALSE(loose("p1"));
            // Placing moves the piece from the list to the screen's root, and its state stays
            // taken.
            EXPECT_GE(screen->getRoot()->getIndex(p1), 0);
            EXPECT_EQ(p1->getState(), LetterPiece::STATE_TAKEN);
            // Placed, it can no longer be taken.
            mouse(MouseEvent::MOUSE_PRESSED, {305, 305});
            EXPECT_EQ(screen->getCurPiece(), nullptr);
        } else {
            EXPECT_EQ(at(*p1), (Point{100, 100}));
            EXPECT_TRUE(loose("p1"));
            EXPECT_EQ(p1->getState(), LetterPiece::STATE_LOOSE);
            EXPECT_EQ(p1->getScale().x, 0.5f);
            EXPECT_EQ(p1->getScale().y, 0.5f);
        }
    }
}

TEST_F(LetterTest, TheLastPiecePlacedEndsTheGame)
{
    // "p2" goes before "p1", and its press at (150, 130) is right of "p1", which ends at 139.
    const std::pair<const char*, Point> pieces[] = {{"p3", {500, 300}}, {"p2", {400, 300}}, {"p1", {300, 300}}};
    for (const auto& [name, place] : pieces) {
        const auto p = piece(name);
        // Pressed 10 px inside its bottom right corner, clear of the transparent one and of the overlap.
        const Point from{p->x + 30, p->y + 30};
        EXPECT_FALSE(mouse(MouseEvent::MOUSE_PRESSED, from));
        mouse(MouseEvent::MOUSE_DRAGGED, {place.x + 30, place.y + 30});
        const bool last = std::string(name) == "p1";
        // The release that places the third piece is the one reported as true; the two before it
        // return false.
        EXPECT_EQ(mouse(MouseEvent::MOUSE_RELEASED, {place.x + 30, place.y + 30}), last) << name;
        EXPECT_FALSE(loose(name));
    }
    // The release itself does not set the mark yet; it appears within the next two frames.
    EXPECT_EQ(doneMark("mini.letter"), -1.0f);
    frames(2);
    EXPECT_EQ(doneMark("mini.letter"), 1.0f);
}

} // namespace
