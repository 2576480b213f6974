// A mini-game opened the way the progress state opens it: a fired trigger with id 9 makes the game, which is built
// on a worker while the main thread goes on running the game's trees. Its done mark is set on the main thread
// however the game ends, also when its file fails to build on the worker.

#include "game/marl/minigames/Maze.h"

#include "MiniGameStage.h"

#include "lumo/game/stats/Trigger.h"
#include "lumo/xml/Attributes.h"

#include <gtest/gtest.h>

namespace {

using game::ho::game::HOI1;
using game::marl::minigames::Maze;

class MiniGameThreads : public game::marl::minigames::test::MiniGameStage {
protected:
    void SetUp() override
    {
        MiniGameStage::SetUp();
        addBoardImages();
    }

    // Fires a trigger named "mini.maze" with id 9 in the current task, then runs the trees for a while as the
    // scene's frames would, with the screen's worker building meanwhile; the built screen is handed over.
    void fireAndRunTheTrees()
    {
        const auto task = HOI1::task();
        task->add("armed")->set(1.0f);
        lumo::xml::Attributes attributes;
        attributes.set("condition", "armed=1");
        attributes.set("eventid", "9");
        attributes.set("skip.delay", "0");
        auto trigger = std::make_shared<lumo::game::stats::Trigger>("mini.maze", task);
        trigger->init(attributes, nullptr);
        task->add(trigger);
        HOI1::root()->update(0, true);
        for (int round = 0; round < 200; ++round) {
            HOI1::root()->update(100);
            HOI1::inc("rounds");
        }
        manager->joinWorkers();
        frames(2);
    }
};

TEST_F(MiniGameThreads, ATriggerOpensTheGameOnAWorkerWhileTheTreesRun)
{
    source->add(MAZE_FILE, BOARD);
    fireAndRunTheTrees();
    const auto maze = std::dynamic_pointer_cast<Maze>(manager->top());
    ASSERT_NE(maze, nullptr);
    EXPECT_EQ(maze->params()->get("name", ""), "mini.maze");
    EXPECT_EQ(maze->params()->get("skip.delay", ""), "0");
    EXPECT_TRUE(maze->isModalInput());
    EXPECT_FALSE(maze->isModalUpdate());
    fadeIn(*maze);
    send(*maze, 0);
    frames(30);
    EXPECT_FALSE(manager->contains(maze));
    EXPECT_EQ(doneMark("mini.maze"), 1.0f);
}

TEST_F(MiniGameThreads, AFileThatFailsOnTheWorkerCountsAsSkipped)
{
    std::string board = BOARD;
    board.replace(board.find("<ref.mouse"), 10, "<ref.rat"); // no definition "mouse"
    source->add(MAZE_FILE, board);
    fireAndRunTheTrees();
    EXPECT_EQ(manager->size(), 1); // the scene alone
    EXPECT_NE(log.text().find("'mouse'"), std::string::npos);
    EXPECT_EQ(doneMark("mini.maze"), 1.0f);
}

} // namespace
