// The demo's mini-game files (data/screen/minigames/*/game.xml): the rules their data keeps, and each file
// played headless through its trigger name with the pointer, once solved and once skipped.

#include "game/marl/minigames/Hexagon.h"
#include "game/marl/minigames/HexagonSpot.h"
#include "game/marl/minigames/Hexagons.h"
#include "game/marl/minigames/Letter.h"
#include "game/marl/minigames/LetterPiece.h"
#include "game/marl/minigames/Maze.h"
#include "game/marl/minigames/MiniGameScreen.h"
#include "game/marl/minigames/Phone.h"
#include "game/marl/minigames/PhoneDial.h"
#include "game/marl/minigames/Switch.h"
#include "game/marl/minigames/SwitchBoard.h"
#include "game/marl/minigames/Switches.h"

#include "MiniGameStage.h"
#include "game/screen/DemoData.h"

#include "lumo/event/MouseEvent.h"
#include "lumo/ivo/IVObject.h"
#include "lumo/test/MemoryImage.h"
#include "lumo/util/Utf8.h"
#include "lumo/vo/VButton.h"
#include "lumo/vo/VOAnimation.h"
#include "lumo/vo/VSlider.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <set>

namespace {

using game::marl::minigames::Hexagon;
using game::marl::minigames::Hexagons;
using game::marl::minigames::HexagonSpot;
using game::marl::minigames::Letter;
using game::marl::minigames::LetterPiece;
using game::marl::minigames::Maze;
using game::marl::minigames::MazeCell;
using game::marl::minigames::MiniGameScreen;
using game::marl::minigames::Phone;
using game::marl::minigames::Switch;
using game::marl::minigames::SwitchBoard;
using game::marl::minigames::Switches;
using game::marl::minigames::test::Point;
using game::screen::test::readData;
using lumo::test::MemoryImage;

// The folders of the demo's mini-games, in name order.
std::vector<std::string> demoGames()
{
    std::vector<std::string> found;
    // The folders are read from disk, so a new game is tested as soon as its folder exists. One
    // without a game.xml is passed over.
    for (const auto& entry : std::filesystem::directory_iterator(std::string(LUMO_DATA_DIR) + "/screen/minigames")) {
        if (std::filesystem::exists(entry.path() / "game.xml"))
            found.push_back(entry.path().filename().string());
    }
    // A directory is listed in no particular order; sorting keeps the runs and their traces alike
    // on each machine.
    std::ranges::sort(found);
    return found;
}

class MiniGameFilesTest : public game::marl::minigames::test::MiniGameStage {
protected:
    void SetUp() override
    {
        MiniGameStage::SetUp();
        source->add("fonts/demo.xml", R"(<sysfont name="demo" size="16"/>)");
        source->add("fonts/text.xml", R"(<sysfont name="text" size="16"/>)");
        addLocale("en", "en", "demo", {"button.close", "phone.ok", "phone.wrong"});
        // The generator's sizes.
        source->addImage("images/slider.png", MemoryImage::filled(96, 24, -1));
        // The pictures are plain opaque rectangles. Their sizes matter, since the click helper
        // aims at the centre of an object's rectangle.
        source->addImage("img/minigames/mouse.png", MemoryImage::filled(72, 36, -1));
        source->addImage("img/minigames/maze.arrows.png", MemoryImage::filled(800, 600, -1));
        source->addImage("img/minigames/bigmaze.arrows.png", MemoryImage::filled(800, 600, -1));
        for (std::int32_t k = 1; k <= 6; ++k)
            source->addImage("img/minigames/hexagons/hex" + std::to_string(k) + ".png",
                             MemoryImage::filled(720, 104, -1));
        source->addImage("img/minigames/hexagons/board.png", MemoryImage::filled(400, 360, -1));
        source->addImage("img/minigames/switch/switch.png", MemoryImage::filled(200, 100, -1));
        for (std::int32_t d = 0; d <= 9; ++d)
            source->addImage("img/minigames/phone/key" + std::to_string(d) + ".png", MemoryImage::filled(256, 64, -1));
        source->addImage("img/minigames/phone/call.png", MemoryImage::filled(256, 64, -1));
        source->addImage("img/minigames/phone/body.png", MemoryImage::filled(280, 440, -1));
        for (std::int32_t k = 1; k <= 4; ++k)
            source->addImage("img/minigames/letter/piece" + std::to_string(k) + ".png",
                             MemoryImage::filled(208, 128, -1));
        source->addImage("img/minigames/letter/place.png", MemoryImage::filled(400, 240, -1));
    }

    // The game of the folder, opened through its trigger name.
    std::shared_ptr<MiniGameScreen> play(const std::string& folder)
    {
        // The folder gives both names: "maze" leads to "screen/minigames/maze/game.xml" and to the
        // trigger name "mini.maze".
        const std::string file = "screen/minigames/" + folder + "/game.xml";
        source->add(file, readData(file));
        const auto game = MiniGameScreen::getGame("mini." + folder, nullptr);
        // An unknown trigger name may give null. It is returned without being started, and the
        // caller's assertion reports it.
        if (game)
            start(game);
        return game;
    }

    // A press and a release at the centre of the object's rectangle, as the window posts them.
    void click(const lumo::vo::VObject& object)
    {
        // getAbsRect cannot be called on a const object, hence the cast.
        auto& r = const_cast<lumo::vo::VObject&>(object).getAbsRect();
        const std::int32_t x = r.x + r.width / 2;
        const std::int32_t y = r.y + r.height / 2;
        for (const std::int32_t id : {lumo::event::MouseEvent::MOUSE_PRESSED, lumo::event::MouseEvent::MOUSE_RELEASED})
            manager->dispatch(std::make_shared<lumo::event::MouseEvent>(manager, id, now, 0, x, y, 1, 1));
    }

    // A press at from, a drag half-way and one to to, and the release there, as the window posts them.
    void drag(Point from, Point to)
    {
        using lumo::event::MouseEvent;
        // The half-way point gives the game a real movement before the drop. When both ends are
        // the same point, all four events fall on it and the drag acts like a click, which is how
        // the hexagons are turned below.
        const Point half{(from.x + to.x) / 2, (from.y + to.y) / 2};
        const std::pair<std::int32_t, Point> steps[] = {{MouseEvent::MOUSE_PRESSED, from},
                                                        {MouseEvent::MOUSE_DRAGGED, half},
                                                        {MouseEvent::MOUSE_DRAGGED, to},
                                                        {MouseEvent::MOUSE_RELEASED, to}};
        for (const auto& [id, p] : steps)
            manager->dispatch(std::make_shared<MouseEvent>(manager, id, now, 0, p.x, p.y, 1, 1));
    }

    // The maze's cells by name.
    static std::map<std::string, std::shared_ptr<MazeCell>> cellsOf(Maze& maze)
    {
        std::vector<std::shared_ptr<MazeCell>> cells;
        // Collects the cells by type from the screen's root, so no list of names has to be kept
        // here.
        lumo::vo::VOList::lookUp(*maze.getRoot(), cells);
        std::map<std::string, std::shared_ptr<MazeCell>> named;
        // emplace keeps the first cell if two share a name.
        for (const auto& cell : cells)
            named.emplace(cell->getId(), cell);
        return named;
    }

    // The names a cell's passages lead to, where they name a cell.
    static std::vector<std::string> passages(const MazeCell& cell,
                                             const std::map<std::string, std::shared_ptr<MazeCell>>& cells)
    {
        std::vector<std::string> to;
        for (const std::string& name : {cell.getTopId(), cell.getBottomId(), cell.getRightId(), cell.getLeftId()}) {
            // A side without a passage has an empty name, and a name may also belong to no cell.
            // Both are dropped, so that reach() can look up each result with at() without an
            // exception.
            if (!name.empty() && cells.contains(name))
                to.push_back(name);
        }
        return to;
    }

    // The cells reachable from the start, each with the cell it was first reached from.
    static std::map<std::string, std::string> reach(const std::string& from,
                                                    const std::map<std::string, std::shared_ptr<MazeCell>>& cells)
    {
        // A breadth-first search. This map is both the result and the record of visited cells; the
        // start has an empty predecessor. Since cells are taken in order of distance, following
        // the map back from a cell gives a shortest way to it.
        std::map<std::string, std::string> cameFrom{{from, ""}};
        std::deque<std::string> open{from};
        while (!open.empty()) {
            // Copied, not referenced, because pop_front destroys the front element.
            const std::string name = open.front();
            open.pop_front();
            for (const std::string& next : passages(*cells.at(name), cells)) {
                // emplace succeeds for a name the first time only, so each cell is queued once and
                // the search ends even where passages form a circle.
                if (cameFrom.emplace(next, name).second)
                    open.push_back(next);
            }
        }
        return cameFrom;
    }
};

TEST_F(MiniGameFilesTest, EveryFileHasABarThatSendsNothingAndASkipButtonThatCloses)
{
    const auto games = demoGames();
    // With no folders found, the loop below would pass without testing anything.
    ASSERT_FALSE(games.empty());
    for (const std::string& folder : games) {
        SCOPED_TRACE(folder);
        // The checks below expect the mark to be unset, so each game starts from a reloaded state.
        game::ho::game::HOI1::reload();
        const auto game = play(folder);
        ASSERT_NE(game, nullptr);
        fadeIn(*game);
        const auto bar = std::dynamic_pointer_cast<lumo::vo::VSlider>(game->getByName("progress"));
        ASSERT_NE(bar, nullptr);
        const auto skip = game->getByName("skip");
        ASSERT_NE(skip, nullptr);
        ASSERT_NE(skip->asInteractive(), nullptr);
        // A bar that an animation fills activates itself at the end: its event must be none of the frame's.
        bar->asInteractive()->activate();
        frames(30);
        // The bar's event must leave the game as it was: still open, the manager still running and
        // the mark still unset.
        EXPECT_FALSE(game->closed());
        EXPECT_FALSE(manager->finished());
        EXPECT_EQ(doneMark("mini." + folder), -1.0f);

        // Skipped: the button appears after the bar has run and closes the game when clicked.
        frames(1100);
        // A click on a button that is not shown yet would prove nothing, so this stops the test if
        // the bar's run has not brought the button up.
        ASSERT_TRUE(skip->visible());
        // Emptied here, so that the search for ": complete" below sees nothing but what the skip
        // has written.
        log.clear();
        click(*skip);
        frames(30);
        EXPECT_TRUE(game->closed());
        // It sends 0, not the solved 2.
        EXPECT_EQ(log.text().find(": complete"), std::string::npos) << log.text();
        // Skipping sets the same mark as solving; the log is what tells the two apart.
        EXPECT_EQ(doneMark("mini." + folder), 1.0f);
        EXPECT_TRUE(complaints().empty()) << complaints().front();
    }
}

TEST_F(MiniGameFilesTest, MazesHaveTheirPathsInPlaceAndNoDeadEndAwayFromTheExit)
{
    // Counted so that a renamed folder cannot quietly drop out of the test: the check at the end
    // wants exactly two.
    std::int32_t mazes = 0;
    for (const std::string& folder : demoGames()) {
        // The suffix picks both "maze" and "bigmaze".
        if (!folder.ends_with("maze"))
            continue;
        SCOPED_TRACE(folder);
        ++mazes;
        const auto maze = std::dynamic_pointer_cast<Maze>(play(folder));
        ASSERT_NE(maze, nullptr);
        const auto cells = cellsOf(*maze);
        // These names must exist before at() is used on them below, where a missing one would
        // throw.
        for (const char* name : {"-1-1", "-10", "00", "66", "76", "77"})
            ASSERT_TRUE(cells.contains(name)) << name;
        const auto& c = cells;
        // The entry comes down and turns right, the exit goes right and turns down.
        EXPECT_EQ(c.at("-1-1")->x, c.at("-10")->x);
        // y grows downwards, so the smaller y is the higher cell: the mouse starts above "-10",
        // comes down to it and then goes right to "00".
        EXPECT_LT(c.at("-1-1")->y, c.at("-10")->y);
        EXPECT_EQ(c.at("-10")->y, c.at("00")->y);
        EXPECT_LT(c.at("-10")->x, c.at("00")->x);
        // The exit mirrors the entry: right from "66" to "76", then down to "77".
        EXPECT_EQ(c.at("76")->y, c.at("66")->y);
        EXPECT_GT(c.at("76")->x, c.at("66")->x);
        EXPECT_EQ(c.at("77")->x, c.at("76")->x);
        EXPECT_GT(c.at("77")->y, c.at("76")->y);
        // The fixed paths' cells are walked by the paths only.
        for (const auto& [name, cell] : cells) {
            for (const std::string& to : passages(*cell, cells)) {
                // A click moves the mouse along any passage of its cell, so a passage into one of
                // these four would let the player walk onto the entry or exit path.
                EXPECT_TRUE(to != "-1-1" && to != "-10" && to != "76" && to != "77") << name << " -> " << to;
            }
        }
        // Wherever the mouse can go, it can still get out.
        const auto fromStart = reach("00", cells);
        // The plain condition that the maze can be solved at all.
        EXPECT_TRUE(fromStart.contains("66"));
        // Passages may be one-way, so a cell that can be reached from "00" need not lead anywhere.
        // The search is therefore repeated from each reachable cell.
        for (const auto& [name, via] : fromStart)
            EXPECT_TRUE(reach(name, cells).contains("66")) << name;
        maze->close();
        frames(30);
    }
    EXPECT_EQ(mazes, 2);
}

TEST_F(MiniGameFilesTest, EachMazeIsSolvedWithThePointer)
{
    // Taken as std::string, since the names are joined with + and passed on as strings.
    for (const std::string folder : {"maze", "bigmaze"}) {
        SCOPED_TRACE(folder);
        game::ho::game::HOI1::reload();
        const auto maze = std::dynamic_pointer_cast<Maze>(play(folder));
        ASSERT_NE(maze, nullptr);
        fadeIn(*maze);
        frames(2 * SECOND_FRAMES); // the entry path
        const auto cells = cellsOf(*maze);
        const auto cameFrom = reach("00", cells);
        std::vector<std::string> route;
        // Walks back from the exit and puts each cell in front, so the route ends up in walking
        // order without the start. If "66" came from "10" and "10" from "00", the route is "10",
        // "66". An unreachable exit would make at() throw.
        for (std::string at = "66"; at != "00"; at = cameFrom.at(at))
            route.insert(route.begin(), at);
        for (const std::string& name : route) {
            click(*cells.at(name));
            // The mouse ignores clicks while it moves, so each move has to end before the next
            // click.
            frames(SECOND_FRAMES);
            // Stops at the first refused move; the clicks after it would start from the wrong
            // cell.
            ASSERT_TRUE(maze->getMouse()->getCell()->isID(name)) << name;
        }
        // The click on "66" was the last one: the exit path starts by itself on arrival and takes
        // two flights.
        frames(2 * SECOND_FRAMES); // the exit path, then the solved event
        frames(30);
        EXPECT_TRUE(maze->closed());
        EXPECT_EQ(doneMark("mini." + folder), 1.0f);
        EXPECT_TRUE(complaints().empty()) << complaints().front();
    }
}

// --- the hexagons, the switches, the phone and the letter ---------------------------------------------------

TEST_F(MiniGameFilesTest, HexagonsStartUnsolvedWithEveryTileOnASpotOfItsOwn)
{
    const auto game = std::dynamic_pointer_cast<Hexagons>(play("hexagons"));
    ASSERT_NE(game, nullptr);
    // The definitions are read as they stand in the file, to be compared with the tiles built from
    // them.
    const auto resources = game->getDataRes();
    const auto spotsDefinition = resources->getRefData("spots");
    ASSERT_NE(spotsDefinition, nullptr);
    EXPECT_EQ(spotsDefinition->get("id", ""), "spots");
    const auto board = std::dynamic_pointer_cast<lumo::vo::VOList>(game->getByName("spots"));
    ASSERT_NE(board, nullptr);
    std::vector<std::shared_ptr<HexagonSpot>> spots;
    lumo::vo::VOList::lookUp(*board, spots);
    // Six tiles on spots of their own need at least six spots.
    ASSERT_GE(spots.size(), 6U);

    // Closer than the nearest two spots, so that a drop is near one spot at most.
    std::int64_t nearest2 = std::numeric_limits<std::int64_t>::max();
    // Compares each pair of spots once and keeps the smallest squared distance. Spots 30 and 40 px
    // apart along x and y count as 30² + 40² = 2500, so no root is needed and the radius can be
    // compared in squares too.
    for (std::size_t i = 0; i < spots.size(); ++i) {
        for (std::size_t j = i + 1; j < spots.size(); ++j) {
            const std::int64_t dx = spots[i]->x - spots[j]->x;
            const std::int64_t dy = spots[i]->y - spots[j]->y;
            nearest2 = std::min(nearest2, dx * dx + dy * dy);
        }
    }
    const auto positionExists = [&](std::int32_t p) {
        return std::ranges::any_of(spots, [p](const auto& s) { return s->getPosition() == p; });
    };
    // Sets drop duplicates: if two tiles shared a start or a final position, the sizes checked at
    // the end would fall below six.
    std::set<std::string> starts;
    std::set<std::int32_t> finals;
    for (std::int32_t k = 1; k <= 6; ++k) {
        SCOPED_TRACE(k);
        const auto definition = resources->getRefData("hexagon" + std::to_string(k));
        ASSERT_NE(definition, nullptr);
        const std::string start = definition->get("spot", "");
        starts.insert(start);
        // The file numbers its hexagons from 1, the game's tiles count from 0.
        const Hexagon& tile = *game->getTiles().at(static_cast<std::size_t>(k - 1));
        // The list finds its members by the hash of their name, so the spot's name from the file
        // is hashed first.
        EXPECT_EQ(tile.getLastSpot(), board->getByID(lumo::util::Utf8::hash(start))) << start;
        EXPECT_TRUE(positionExists(tile.getFinalPosition()));
        finals.insert(tile.getFinalPosition());
        // The final rotation has to be one a tile can reach by turning: a value outside 0 to 5
        // would leave the game without a solution.
        EXPECT_GE(tile.getFinalRotation(), 0);
        EXPECT_LE(tile.getFinalRotation(), 5);
        // The two defaults differ on purpose: a definition that leaves out "frame" gives -1, which
        // does not match a missing rotation's 0.
        EXPECT_EQ(definition->get("frame", -1), definition->get("rotation", 0));
        EXPECT_LT(tile.getSpotRadius2(), nearest2);
    }
    EXPECT_EQ(starts.size(), 6U);
    EXPECT_EQ(finals.size(), 6U);
    // A file that starts solved would leave nothing to play.
    EXPECT_FALSE(game->checkFinalCondition());
}

TEST_F(MiniGameFilesTest, SwitchesStartOffButSolvableWithTheirOwnPairs)
{
    const auto game = std::dynamic_pointer_cast<Switches>(play("switch"));
    ASSERT_NE(game, nullptr);
    // The loop gathers the links between the switches and the switches that are on, so that the
    // board can be judged as a whole afterwards.
    SwitchBoard::Pairs pairs{};
    SwitchBoard::State start = 0;
    for (std::int32_t i = 1; i <= 3; ++i) {
        for (std::int32_t j = 1; j <= 3; ++j) {
            // The name is row and column, each from 1 to 3, as in "23".
            const std::string name = std::to_string(i) + std::to_string(j);
            SCOPED_TRACE(name);
            const auto s = std::dynamic_pointer_cast<Switch>(game->getByName(name));
            ASSERT_NE(s, nullptr);
            const auto picture = std::dynamic_pointer_cast<lumo::vo::VOAnimation>(s->getByName("anm"));
            ASSERT_NE(picture, nullptr);
            EXPECT_EQ(picture->getFramesCount(), 2);
            // The picture has to show the state the file gives: frame 1 for on, frame 0 for off.
            EXPECT_EQ(picture->getFrame(), s->getSwitched() ? 1 : 0);
            EXPECT_TRUE(s->getI() >= 1 && s->getI() <= 3);
            EXPECT_TRUE(s->getJ() >= 1 && s->getJ() <= 3);
            // Names count from 1 and the array from 0, so the pair of "23" goes to [1][2].
            pairs.at(static_cast<std::size_t>(i - 1)).at(static_cast<std::size_t>(j - 1)) = s->getPair();
            if (s->getSwitched())
                start |= SwitchBoard::bitOf(name);
        }
    }
    // The start must not be the solved state, but the solved state must be within reach by way of
    // the pairs in the file.
    EXPECT_NE(start, SwitchBoard::ALL_ON);
    EXPECT_TRUE(SwitchBoard::solvable(start, pairs));
    EXPECT_NE(game->getByName("switches"), nullptr);
}

TEST_F(MiniGameFilesTest, ThePhoneHasEveryDigitAndTheCallAndItsTextsInEveryLocale)
{
    const auto game = std::dynamic_pointer_cast<Phone>(play("phone"));
    ASSERT_NE(game, nullptr);
    const auto keypad = std::dynamic_pointer_cast<lumo::vo::VOList>(game->getByName("btns"));
    ASSERT_NE(keypad, nullptr);
    std::vector<std::shared_ptr<lumo::vo::VButton>> buttons;
    lumo::vo::VOList::lookUp(*keypad, buttons);
    // A multiset, so that two buttons sending the same digit are noticed; a set would merge them.
    std::multiset<std::int32_t> ids;
    for (const auto& button : buttons)
        ids.insert(button->getEvent()->getID());
    std::multiset<std::int32_t> expected{Phone::OK};
    for (std::int32_t d = 0; d <= 9; ++d)
        expected.insert(Phone::EVENT_DIGIT + d);
    // Eleven events in all: the ten digits and the call, each sent by exactly one button.
    EXPECT_EQ(ids, expected);

    // Every locale of the demo has the two messages.
    const std::string locales = readData("locale/en.xml");
    std::int32_t count = 0;
    // The space in the search text keeps a longer tag name, such as "<locales", from matching.
    // Each search starts one character on, or it would find the same tag again.
    for (std::size_t at = locales.find("<locale "); at != std::string::npos; at = locales.find("<locale ", at + 1)) {
        // Cuts out one locale up to its closing tag, so that a message in one language cannot
        // stand in for a missing one in another.
        const std::string locale = locales.substr(at, locales.find("</locale>", at) - at);
        SCOPED_TRACE(locale.substr(0, 30));
        EXPECT_NE(locale.find("id=\"phone.ok\""), std::string::npos);
        EXPECT_NE(locale.find("id=\"phone.wrong\""), std::string::npos);
        ++count;
    }
    // Makes sure that the search has really found the locales; with none found, the loop would
    // check nothing.
    EXPECT_EQ(count, 2);
}

TEST_F(MiniGameFilesTest, LetterPiecesStartAwayFromTheirPlaces)
{
    const auto game = std::dynamic_pointer_cast<Letter>(play("letter"));
    ASSERT_NE(game, nullptr);
    std::vector<std::shared_ptr<LetterPiece>> pieces;
    lumo::vo::VOList::lookUp(*std::dynamic_pointer_cast<lumo::vo::VOList>(game->getByName("pieces")), pieces);
    // If the lookup found no pieces, the loop below would pass without a check.
    EXPECT_EQ(pieces.size(), 4U);
    for (const auto& piece : pieces)
        EXPECT_FALSE(piece->checkSpotCondition()) << piece->getID();
}

TEST_F(MiniGameFilesTest, EachPuzzleIsSolvedWithThePointer)
{
    using Solve = std::function<void(MiniGameScreen&)>;
    // Each entry is a folder and the pointer actions that solve its game. The loop after the table
    // does the opening, the fade-in and the checks, so an entry begins with the screen ready for
    // input.
    const std::pair<const char*, Solve> puzzles[] = {
        {"hexagons",
         [this](MiniGameScreen& screen) {
             // The cast to a reference throws if the folder opens another kind of game.
             auto& game = dynamic_cast<Hexagons&>(screen);
             std::vector<std::shared_ptr<HexagonSpot>> spots;
             lumo::vo::VOList::lookUp(*std::dynamic_pointer_cast<lumo::vo::VOList>(game.getByName("spots")), spots);
             // Each tile onto its final spot (the tile there moves to where this one was), then turned.
             for (const auto& tile : game.getTiles()) {
                 // The result is dereferenced without a check, which relies on each final position
                 // having a spot; the test of the hexagons' file makes sure of that.
                 const auto target = *std::ranges::find_if(
                     spots, [&](const auto& s) { return s->getPosition() == tile->getFinalPosition(); });
                 // A tile that already lies on its final spot must not be dragged, as that would
                 // turn it. Final positions are distinct, so a tile brought home is not pushed out
                 // again by a later one.
                 if (tile->getLastSpot() != target)
                     drag({tile->x, tile->y}, {target->x, target->y});
             }
             for (const auto& tile : game.getTiles()) {
                 // Turning comes after the moving and repeats until the rotation fits, so it does
                 // not depend on how far the file starts a tile from its goal.
                 while (tile->getRotation() != tile->getFinalRotation()) {
                     // Both ends are the tile's own place: the tile stays on its spot and is
                     // turned instead of moved.
                     drag({tile->x, tile->y}, {tile->x, tile->y});
                     // Gives a turn time to run before the rotation is read and the next press is
                     // sent.
                     frames(20);
                 }
             }
         }},
        {"switch",
         [this](MiniGameScreen& game) {
             // These two switches solve the board from the state the file starts with; a change of
             // the start or the pairs in the file may need others.
             click(*game.getByName("11"));
             click(*game.getByName("33"));
         }},
        {"phone",
         [this](MiniGameScreen& game) {
             // Dials the number the game itself compares with, so the test follows if that
             // changes. The keys are named by their digit: '5' is "key5".
             for (const char digit : game::marl::minigames::PhoneDial::NUMBER)
                 click(*game.getByName(std::string("key") + digit));
             // The call comes last, as it is what submits the dialled digits.
             click(*game.getByName("call"));
         }},
        {"letter",
         [this](MiniGameScreen& game) {
             std::vector<std::shared_ptr<LetterPiece>> pieces;
             // The pieces are gathered before the first drag, because a placed piece leaves this
             // list and would disturb a walk over it.
             lumo::vo::VOList::lookUp(*std::dynamic_pointer_cast<lumo::vo::VOList>(game.getByName("pieces")), pieces);
             for (const auto& piece : pieces) {
                 // The piece is gripped 20 px inside its corner and released 20 px inside its
                 // place, so the two offsets cancel out and it lands exactly on its spot.
                 const Point grip{piece->x + 20, piece->y + 20};
                 drag(grip, {piece->getSpotPoint().x + 20, piece->getSpotPoint().y + 20});
             }
         }},
    };
    for (const auto& [folder, solve] : puzzles) {
        SCOPED_TRACE(folder);
        // Each puzzle needs its own unset mark, so that the check for 1 below cannot be met by an
        // earlier one.
        game::ho::game::HOI1::reload();
        const auto game = play(folder);
        ASSERT_NE(game, nullptr);
        fadeIn(*game);
        solve(*game);
        frames(4 * SECOND_FRAMES); // the phone's message blinks for three seconds
        EXPECT_TRUE(game->closed());
        EXPECT_EQ(doneMark(std::string("mini.") + folder), 1.0f);
        // A game that is solved but has complained on the way fails too, and the first complaint
        // is printed.
        EXPECT_TRUE(complaints().empty()) << complaints().front();
    }
}

} // namespace
