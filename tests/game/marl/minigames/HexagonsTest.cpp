// The hexagon board on a small file of its own: turning a tile with a click, dragging it onto a spot (swapping
// it with the tile there) or back, which tile a press takes, the end of the game, and files the board cannot be
// built from.

#include "game/marl/minigames/Hexagons.h"
#include "game/marl/minigames/Hexagon.h"
#include "game/marl/minigames/HexagonSpot.h"

#include "MiniGameStage.h"

#include "lumo/event/Events.h"
#include "lumo/event/MouseEvent.h"
#include "lumo/test/MemoryImage.h"
#include "lumo/vo/VOList.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

using game::marl::minigames::Hexagon;
using game::marl::minigames::Hexagons;
using game::marl::minigames::HexagonSpot;
using game::marl::minigames::test::Point;
using lumo::event::MouseEvent;
using lumo::test::MemoryImage;

constexpr const char* FILE_NAME = "screen/minigames/hexagons/game.xml";

// Spots 100 px apart; "s6" stays empty. Tile k lies on "s(k-1)" at depth k (so list order is tile order), 40 × 40
// about its centre. Tile 1 needs one more turn and tile 2 belongs on "s6": the board is solved by a click on tile
// 1 and a drag of tile 2.
constexpr const char* SPOTS = R"(<spot id="s0" position="0" ax="100" ay="100"/>
        <spot id="s1" position="1" ax="200" ay="100"/>
        <spot id="s2" position="2" ax="300" ay="100"/>
        <spot id="s3" position="3" ax="100" ay="200"/>
        <spot id="s4" position="4" ax="200" ay="200"/>
        <spot id="s5" position="5" ax="300" ay="200"/>
        <spot id="s6" position="6" ax="400" ay="200"/>)";

std::string board(const std::string& spots = SPOTS, const std::string& hexagonsClass = "list",
                  const std::string& tile6Spot = "s5")
{
    return R"(<list id="page">
    <param sound.minigame_hexagons.click="click.ogg" sound.minigame_hexagons.place="place.ogg"
           sound.minigame_hexagons.rotate="rotate.ogg"/>
    <ref.spots id="spots">)" +
           spots + R"(</ref.spots>
    <ref.hexagons class=")" +
           hexagonsClass + R"(" id="hexagons"/>
    <ref.tile src="hex.png" cols="6" align.x="0.5" align.y="0.5" spot.radius="20"/>
    <ref.hexagon1.tile z="1" rotation="5" frame="5" spot="s0" final.position="0" final.rotation="0"/>
    <ref.hexagon2.tile z="2" rotation="0" frame="0" spot="s1" final.position="6" final.rotation="0"/>
    <ref.hexagon3.tile z="3" rotation="0" frame="0" spot="s2" final.position="2" final.rotation="0"/>
    <ref.hexagon4.tile z="4" rotation="2" frame="2" spot="s3" final.position="3" final.rotation="2"/>
    <ref.hexagon5.tile z="5" rotation="0" frame="0" spot="s4" final.position="4" final.rotation="0"/>
    <ref.hexagon6.tile z="6" rotation="0" frame="0" spot=")" +
           tile6Spot + R"(" final.position="5" final.rotation="0"/>
</list>)";
}

// Six frames of 40 × 40, opaque but for a transparent 8 × 8 corner at the top left of each.
std::shared_ptr<MemoryImage> tileStrip()
{
    std::vector<std::int32_t> pixels(240 * 40, -1);
    for (std::int32_t y = 0; y < 8; ++y) {
        for (std::int32_t f = 0; f < 6; ++f) {
            for (std::int32_t x = 0; x < 8; ++x)
                pixels.at(static_cast<std::size_t>(y * 240 + f * 40 + x)) = 0;
        }
    }
    return MemoryImage::create(240, 40, std::move(pixels), "hex");
}

class HexagonsTest : public game::marl::minigames::test::MiniGameStage {
protected:
    void SetUp() override
    {
        MiniGameStage::SetUp();
        source->addImage("hex.png", tileStrip());
    }

    // Opened through its trigger name and faded in: the tiles take input and turn.
    std::shared_ptr<Hexagons> hexagons(const std::string& xml = board())
    {
        manager->clear();
        source->add(FILE_NAME, xml);
        const auto screen = std::dynamic_pointer_cast<Hexagons>(Hexagons::getGame("mini.hexagons", nullptr));
        EXPECT_NE(screen, nullptr);
        if (!screen)
            return nullptr;
        start(screen);
        fadeIn(*screen);
        return screen;
    }

    bool mouse(std::int32_t id, Point p)
    {
        return manager->dispatch(std::make_shared<MouseEvent>(manager, id, now, 0, p.x, p.y, 1, 1));
    }

    // A press at from, drags along the way, a release at the last point.
    void drag(Point from, std::initializer_list<Point> way)
    {
        mouse(MouseEvent::MOUSE_PRESSED, from);
        Point last = from;
        for (const Point& p : way) {
            mouse(MouseEvent::MOUSE_DRAGGED, p);
            last = p;
        }
        mouse(MouseEvent::MOUSE_RELEASED, last);
    }

    void click(Point p) { drag(p, {}); }

    static Hexagon& tile(const Hexagons& screen, std::int32_t number)
    {
        return *screen.getTiles().at(static_cast<std::size_t>(number - 1));
    }

    static Point at(const Hexagon& tile) { return {tile.x, tile.y}; }

    static std::string spotOf(const Hexagon& tile)
    {
        const auto spot = tile.getLastSpot();
        return spot ? "s" + std::to_string(spot->getPosition()) : "none";
    }

    // The picture's turn in radians.
    static double angle(Hexagon& tile)
    {
        const auto& t = tile.getTransform();
        return std::atan2(t.getShearY(), t.getScaleX());
    }

    std::vector<std::string> played(const Hexagons& screen) const
    {
        std::vector<std::string> names;
        if (const auto player = std::dynamic_pointer_cast<lumo::test::FakeHostPlayer>(screen.player())) {
            for (const auto& sound : player->sounds())
                names.push_back(sound->getSrc());
        }
        return names;
    }
};

TEST_F(HexagonsTest, EachTileLiesOnItsStartSpot)
{
    const auto screen = hexagons();
    ASSERT_NE(screen, nullptr);
    const std::pair<const char*, Point> expected[] = {{"s0", {100, 100}}, {"s1", {200, 100}}, {"s2", {300, 100}},
                                                      {"s3", {100, 200}}, {"s4", {200, 200}}, {"s5", {300, 200}}};
    for (std::int32_t k = 1; k <= 6; ++k) {
        const auto& [spot, point] = expected[k - 1];
        EXPECT_EQ(spotOf(tile(*screen, k)), spot) << k;
        EXPECT_EQ(at(tile(*screen, k)), point) << k;
        EXPECT_EQ(tile(*screen, k).getLastSpot()->getHexagon().get(), &tile(*screen, k)) << k;
    }
    EXPECT_FALSE(screen->checkFinalCondition());
    EXPECT_TRUE(complaints().empty()) << complaints().front();
}

TEST_F(HexagonsTest, AClickTurnsTheTileASixthAndItsFrameFollowsAtTheEnd)
{
    const auto screen = hexagons();
    ASSERT_NE(screen, nullptr);
    Hexagon& t3 = tile(*screen, 3);
    click({300, 100});
    EXPECT_EQ(t3.getRotation(), 1);
    EXPECT_TRUE(t3.isLocked());
    EXPECT_EQ(t3.getFrame(), 0);
    EXPECT_EQ(played(*screen), std::vector<std::string>{"click.ogg"});

    frames(8); // 80 of 150 ms: turning counter-clockwise
    EXPECT_LT(angle(t3), -0.4);
    EXPECT_GT(angle(t3), -std::numbers::pi / 3);
    EXPECT_TRUE(t3.isLocked());

    frames(8);
    EXPECT_FALSE(t3.isLocked());
    EXPECT_EQ(angle(t3), 0.0);
    EXPECT_EQ(t3.getFrame(), 1);
    EXPECT_EQ(played(*screen), (std::vector<std::string>{"click.ogg", "rotate.ogg"}));
    EXPECT_EQ(at(t3), (Point{300, 100}));

    // Six clicks in all bring the tile back to where it started, its frame with it.
    for (std::int32_t i = 0; i < 5; ++i) {
        click({300, 100});
        frames(16);
    }
    EXPECT_EQ(t3.getRotation(), 0);
    EXPECT_EQ(t3.getFrame(), 0);
    EXPECT_EQ(angle(t3), 0.0);
}

// A press that wanders at most 16 px (city-block) stays a click; one pixel more and the tile follows the pointer.
TEST_F(HexagonsTest, APointerMovedFarEnoughDragsTheTileInsteadOfTurningIt)
{
    struct Case {
        Point to;
        bool dragged;
    };
    const Case cases[] = {{{210, 106}, false}, {{194, 90}, false}, {{210, 107}, true}, {{200, 117}, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.to);
        const auto screen = hexagons();
        ASSERT_NE(screen, nullptr);
        Hexagon& t2 = tile(*screen, 2);
        mouse(MouseEvent::MOUSE_PRESSED, {200, 100});
        mouse(MouseEvent::MOUSE_DRAGGED, c.to);
        EXPECT_EQ(t2.isDragged(), c.dragged);
        EXPECT_EQ(at(t2), (c.dragged ? c.to : Point{200, 100}));
        EXPECT_EQ(t2.getZ(), c.dragged ? 100 : 2);
        mouse(MouseEvent::MOUSE_RELEASED, c.to);
        // Dropped within reach of its own spot it lies there again; a click turns it.
        EXPECT_EQ(at(t2), (Point{200, 100}));
        EXPECT_EQ(t2.getRotation(), c.dragged ? 0 : 1);
        EXPECT_EQ(t2.getZ(), c.dragged ? 100 : 2);
        EXPECT_EQ(screen->getCurHexagon(), nullptr);
    }
}

TEST_F(HexagonsTest, ADropOnASpotSwapsAndOneAtTheRadiusGoesBack)
{
    struct Case {
        const char* why;
        Point to;
        const char* spot2; // where tile 2 lies afterwards
        const char* spot5; // and tile 5, which lay on "s4"
        bool place;        // the place sound played
    };
    const Case cases[] = {
        {"onto tile 5's spot", {200, 200}, "s4", "s1", true},
        {"near it", {212, 215}, "s4", "s1", true},
        {"onto the empty spot", {405, 205}, "s6", "s4", true},
        // (12, 16) from "s6" is 20 px, the snap radius: not within it.
        {"at the radius of the nearest spot", {412, 216}, "s1", "s4", false},
        {"away from every spot", {250, 150}, "s1", "s4", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const auto screen = hexagons();
        ASSERT_NE(screen, nullptr);
        drag({200, 100}, {{200, 150}, c.to});
        const Hexagon& t2 = tile(*screen, 2);
        const Hexagon& t5 = tile(*screen, 5);
        EXPECT_EQ(spotOf(t2), c.spot2);
        EXPECT_EQ(spotOf(t5), c.spot5);
        EXPECT_EQ(at(t2), (Point{t2.getLastSpot()->x, t2.getLastSpot()->y}));
        EXPECT_EQ(at(t5), (Point{t5.getLastSpot()->x, t5.getLastSpot()->y}));
        EXPECT_EQ(t2.getLastSpot()->getHexagon().get(), &t2);
        EXPECT_EQ(t5.getLastSpot()->getHexagon().get(), &t5);
        const auto sounds = played(*screen);
        EXPECT_EQ(std::ranges::count(sounds, "place.ogg"), c.place ? 1 : 0);
        EXPECT_EQ(t2.getRotation(), 0);
    }
}

TEST_F(HexagonsTest, APressTakesTheFirstUnlockedTileWithAnOpaquePixelUnderThePointer)
{
    // "s1" moved so that tile 2 overlaps tile 1 over x 110 … 120.
    const std::string overlapping = R"(<spot id="s0" position="0" ax="100" ay="100"/>
        <spot id="s1" position="1" ax="130" ay="100"/>
        <spot id="s2" position="2" ax="300" ay="100"/>
        <spot id="s3" position="3" ax="100" ay="200"/>
        <spot id="s4" position="4" ax="200" ay="200"/>
        <spot id="s5" position="5" ax="300" ay="200"/>
        <spot id="s6" position="6" ax="400" ay="200"/>)";
    const auto screen = hexagons(board(overlapping));
    ASSERT_NE(screen, nullptr);
    Hexagon& t1 = tile(*screen, 1);
    Hexagon& t2 = tile(*screen, 2);

    // The transparent corner of tile 3 takes nothing.
    EXPECT_FALSE(mouse(MouseEvent::MOUSE_PRESSED, {282, 82}));
    EXPECT_EQ(screen->getCurHexagon(), nullptr);
    mouse(MouseEvent::MOUSE_RELEASED, {282, 82});
    EXPECT_EQ(tile(*screen, 3).getRotation(), 0);

    // Where two tiles overlap, the first in list order.
    const auto list = std::dynamic_pointer_cast<lumo::vo::VOList>(screen->getByName("hexagons"));
    ASSERT_NE(list, nullptr);
    const bool oneFirst = list->getIndex(screen->getTiles()[0]) < list->getIndex(screen->getTiles()[1]);
    Hexagon& first = oneFirst ? t1 : t2;
    Hexagon& second = oneFirst ? t2 : t1;
    mouse(MouseEvent::MOUSE_PRESSED, {115, 110});
    EXPECT_EQ(screen->getCurHexagon().get(), &first);
    mouse(MouseEvent::MOUSE_RELEASED, {115, 110});
    EXPECT_TRUE(first.isLocked());

    // While it turns, the next one under the pointer.
    mouse(MouseEvent::MOUSE_PRESSED, {115, 110});
    EXPECT_EQ(screen->getCurHexagon().get(), &second);
    mouse(MouseEvent::MOUSE_RELEASED, {115, 110});
    EXPECT_EQ(first.getRotation(), oneFirst ? 0 : 1);
    EXPECT_EQ(second.getRotation(), oneFirst ? 1 : 0);

    // Two turning tiles: nothing left to take there.
    EXPECT_FALSE(mouse(MouseEvent::MOUSE_PRESSED, {115, 110}));
    EXPECT_EQ(screen->getCurHexagon(), nullptr);
}

TEST_F(HexagonsTest, TheReleaseThatSolvesTheBoardEndsTheGameASecondLater)
{
    const auto screen = hexagons();
    ASSERT_NE(screen, nullptr);
    drag({200, 100}, {{300, 150}, {400, 200}});
    frames(200);
    EXPECT_FALSE(screen->checkFinalCondition());
    EXPECT_FALSE(screen->closed());

    click({100, 100}); // tile 1 takes its last turn: solved at this release
    EXPECT_TRUE(screen->checkFinalCondition());
    frames(100);
    EXPECT_EQ(doneMark("mini.hexagons"), -1.0f);
    EXPECT_EQ(screen->getRoot()->getAlpha(), 1.0f);
    frames(2); // the second ends on the first frame past it, and the mark is set at the next
    EXPECT_EQ(doneMark("mini.hexagons"), 1.0f);
    frames(30);
    EXPECT_TRUE(screen->closed());
}

TEST_F(HexagonsTest, ABoardThatCannotBeBuiltFailsNamingWhatIsWrong)
{
    struct Case {
        const char* why;
        std::string xml;
        const char* named;
    };
    const auto without = [](std::string xml, const std::string& from, const std::string& to) {
        const std::size_t begin = xml.find(from);
        xml.erase(begin, xml.find(to, begin) + to.size() - begin);
        return xml;
    };
    const std::string noSpot5 = without(SPOTS, "<spot id=\"s5\"", "/>");
    const Case cases[] = {
        {"no spots", without(board(), "<ref.spots", "</ref.spots>"), "\"spots\""},
        {"hexagons of a class that holds no tiles", board(SPOTS, "rect"), "\"hexagons\""},
        {"a start spot that is not on the board", board(noSpot5), "\"s5\""},
        {"two tiles on one start spot", board(SPOTS, "list", "s1"), "\"s1\""},
        {"a tile missing", without(board(), "<ref.hexagon6", "/>"), "\"hexagon6\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // The last case's screen leaves its done mark when cleared: not in this case's statistics.
        manager->clear();
        lumo::event::Events::getList().clear();
        game::ho::game::HOI1::reload();
        source->add(FILE_NAME, c.xml);
        const auto screen = Hexagons::getGame("mini.hexagons", nullptr);
        ASSERT_NE(screen, nullptr);
        // Built on a worker, as the progress state opens it.
        manager->switchTo(screen, true, false, false);
        manager->joinWorkers();
        frames(2);
        EXPECT_FALSE(manager->contains(screen));
        const auto lines = complaints();
        EXPECT_TRUE(std::ranges::any_of(lines, [&](const std::string& l) {
            return l.find(c.named) != std::string::npos;
        })) << (lines.empty() ? std::string("nothing logged") : lines.back());
        // A board that was never built counts as skipped.
        EXPECT_EQ(doneMark("mini.hexagons"), 1.0f);
        log.clear();
    }
}

} // namespace
