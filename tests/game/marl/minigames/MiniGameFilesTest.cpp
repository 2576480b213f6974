// The demo's mini-game files (data/screen/minigames/*/game.xml): the rules their data keeps, and each file
// played headless through its trigger name with the pointer, once solved and once skipped.

#include "game/marl/minigames/Maze.h"
#include "game/marl/minigames/MiniGameScreen.h"

#include "MiniGameStage.h"

#include "lumo/event/MouseEvent.h"
#include "lumo/ivo/IVObject.h"
#include "lumo/test/MemoryImage.h"
#include "lumo/util/Utf8.h"
#include "lumo/vo/VSlider.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <map>
#include <set>

namespace {

using game::marl::minigames::Maze;
using game::marl::minigames::MazeCell;
using game::marl::minigames::MiniGameScreen;
using lumo::test::MemoryImage;

// The folders of the demo's mini-games, in name order.
std::vector<std::string> demoGames()
{
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(LUMO_DATA_DIR) + "/screen/minigames")) {
        if (std::filesystem::exists(entry.path() / "game.xml"))
            found.push_back(entry.path().filename().string());
    }
    std::ranges::sort(found);
    return found;
}

class MiniGameFilesTest : public game::marl::minigames::test::MiniGameStage {
protected:
    void SetUp() override
    {
        MiniGameStage::SetUp();
        source->add("fonts/demo.xml", R"(<sysfont name="demo" size="16"/>)");
        addLocale("en", "en", "demo", {"button.close"});
        // The generator's sizes.
        source->addImage("images/slider.png", MemoryImage::filled(96, 24, -1));
        source->addImage("img/minigames/mouse.png", MemoryImage::filled(72, 36, -1));
        source->addImage("img/minigames/maze.arrows.png", MemoryImage::filled(800, 600, -1));
        source->addImage("img/minigames/bigmaze.arrows.png", MemoryImage::filled(800, 600, -1));
    }

    // The game of the folder, opened through its trigger name.
    std::shared_ptr<MiniGameScreen> play(const std::string& folder)
    {
        const std::string file = "screen/minigames/" + folder + "/game.xml";
        source->add(file, readData(file));
        const auto game = MiniGameScreen::getGame("mini." + folder, nullptr);
        if (game)
            start(game);
        return game;
    }

    // A press and a release at the centre of the object's rectangle, as the window posts them.
    void click(const lumo::vo::VObject& object)
    {
        auto& r = const_cast<lumo::vo::VObject&>(object).getAbsRect();
        const std::int32_t x = r.x + r.width / 2;
        const std::int32_t y = r.y + r.height / 2;
        for (const std::int32_t id : {lumo::event::MouseEvent::MOUSE_PRESSED, lumo::event::MouseEvent::MOUSE_RELEASED})
            manager->dispatch(std::make_shared<lumo::event::MouseEvent>(manager, id, now, 0, x, y, 1, 1));
    }

    // The maze's cells by name.
    static std::map<std::string, std::shared_ptr<MazeCell>> cellsOf(Maze& maze)
    {
        std::vector<std::shared_ptr<MazeCell>> cells;
        lumo::vo::VOList::lookUp(*maze.getRoot(), cells);
        std::map<std::string, std::shared_ptr<MazeCell>> named;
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
            if (!name.empty() && cells.contains(name))
                to.push_back(name);
        }
        return to;
    }

    // The cells reachable from the start, each with the cell it was first reached from.
    static std::map<std::string, std::string> reach(const std::string& from,
                                                    const std::map<std::string, std::shared_ptr<MazeCell>>& cells)
    {
        std::map<std::string, std::string> cameFrom{{from, ""}};
        std::deque<std::string> open{from};
        while (!open.empty()) {
            const std::string name = open.front();
            open.pop_front();
            for (const std::string& next : passages(*cells.at(name), cells)) {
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
    ASSERT_FALSE(games.empty());
    for (const std::string& folder : games) {
        SCOPED_TRACE(folder);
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
        EXPECT_FALSE(game->closed());
        EXPECT_FALSE(manager->finished());
        EXPECT_EQ(doneMark("mini." + folder), -1.0f);

        // Skipped: the button appears after the bar has run and closes the game when clicked.
        frames(1100);
        ASSERT_TRUE(skip->visible());
        click(*skip);
        frames(30);
        EXPECT_TRUE(game->closed());
        EXPECT_EQ(doneMark("mini." + folder), 1.0f);
        EXPECT_TRUE(complaints().empty()) << complaints().front();
    }
}

TEST_F(MiniGameFilesTest, MazesHaveTheirPathsInPlaceAndNoDeadEndAwayFromTheExit)
{
    std::int32_t mazes = 0;
    for (const std::string& folder : demoGames()) {
        if (!folder.ends_with("maze"))
            continue;
        SCOPED_TRACE(folder);
        ++mazes;
        const auto maze = std::dynamic_pointer_cast<Maze>(play(folder));
        ASSERT_NE(maze, nullptr);
        const auto cells = cellsOf(*maze);
        for (const char* name : {"-1-1", "-10", "00", "66", "76", "77"})
            ASSERT_TRUE(cells.contains(name)) << name;
        const auto& c = cells;
        // The entry comes down and turns right, the exit goes right and turns down.
        EXPECT_EQ(c.at("-1-1")->x, c.at("-10")->x);
        EXPECT_LT(c.at("-1-1")->y, c.at("-10")->y);
        EXPECT_EQ(c.at("-10")->y, c.at("00")->y);
        EXPECT_LT(c.at("-10")->x, c.at("00")->x);
        EXPECT_EQ(c.at("76")->y, c.at("66")->y);
        EXPECT_GT(c.at("76")->x, c.at("66")->x);
        EXPECT_EQ(c.at("77")->x, c.at("76")->x);
        EXPECT_GT(c.at("77")->y, c.at("76")->y);
        // The fixed paths' cells are walked by the paths only.
        for (const auto& [name, cell] : cells) {
            for (const std::string& to : passages(*cell, cells)) {
                EXPECT_TRUE(to != "-1-1" && to != "-10" && to != "76" && to != "77") << name << " -> " << to;
            }
        }
        // Wherever the mouse can go, it can still get out.
        const auto fromStart = reach("00", cells);
        EXPECT_TRUE(fromStart.contains("66"));
        for (const auto& [name, via] : fromStart)
            EXPECT_TRUE(reach(name, cells).contains("66")) << name;
        maze->close();
        frames(30);
    }
    EXPECT_EQ(mazes, 2);
}

TEST_F(MiniGameFilesTest, EachMazeIsSolvedWithThePointer)
{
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
        for (std::string at = "66"; at != "00"; at = cameFrom.at(at))
            route.insert(route.begin(), at);
        for (const std::string& name : route) {
            click(*cells.at(name));
            frames(SECOND_FRAMES);
            ASSERT_TRUE(maze->getMouse()->getCell()->isID(name)) << name;
        }
        frames(2 * SECOND_FRAMES); // the exit path, then the solved event
        frames(30);
        EXPECT_TRUE(maze->closed());
        EXPECT_EQ(doneMark("mini." + folder), 1.0f);
        EXPECT_TRUE(complaints().empty()) << complaints().front();
    }
}

} // namespace
