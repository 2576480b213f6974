// A story opened the way the progress state opens it, built on a worker while the scene below goes on running the
// game's trees on the main thread. The story's move to another episode and its done mark happen on the main
// thread, at a drain of the queue, however the build ends.

#include "game/marl/screens/TaskScreen.h"

#include "StoryStage.h"

#include "game/ho/game/HOI1.h"
#include "game/marl/screens/HOPlay.h"

#include "lumo/game/stats/Stats.h"
#include "lumo/game/stats/Value.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace game::marl::screens::test {
namespace {

using game::ho::game::HOI1;

class TaskScreenThreads : public StoryStage {
protected:
    void SetUp() override
    {
        StoryStage::SetUp();
        source->add("game/ho/locations/loc3/mission1.xml", "<list/>");
        manager->clear();
        scene = open(std::make_shared<HOPlay>(3, 1));
        frames(2);
    }

    // Opens the story and, while its worker builds it, runs the scene's frames (the game tree is one of the
    // scene's tasks) and changes values of the trees as triggers would; then the worker is waited for and the
    // built story handed over.
    void openWhileTheSceneRuns(const std::string& body)
    {
        source->add("game/speech/s.xml", body);
        HOI1::openSpeech("s", nullptr);
        for (int round = 0; round < 100; ++round) {
            frames(1);
            HOI1::inc("rounds");
            if (const auto task = HOI1::task())
                task->get("visits")->add(1.0f);
        }
        manager->joinWorkers();
        frames(2);
    }

    // Many frames, so that the build takes a while.
    static std::string frames(const std::string& params)
    {
        std::string body = "<list><param " + params + "/>";
        for (int i = 0; i < 100; ++i)
            body += R"(<speech id="f)" + std::to_string(i) + R"(" delay=")" + std::to_string(100 * (i + 1)) +
                    R"("><rect aw="10" ah="10"/></speech>)";
        return body + "</list>";
    }
    using StoryStage::frames;

    std::shared_ptr<HOPlay> scene;
};

TEST_F(TaskScreenThreads, EpisodeMovesOnTheMainThreadWhileTheSceneRuns)
{
    openWhileTheSceneRuns(frames(R"(episode="2" task="0")"));
    const auto story = std::dynamic_pointer_cast<TaskScreen>(manager->top());
    ASSERT_NE(story, nullptr);
    EXPECT_TRUE(story->started());
    EXPECT_EQ(HOI1::getEpisode(), 2);
    EXPECT_EQ(HOI1::get("task"), 10.0f);
    EXPECT_EQ(HOI1::task()->getXmlFile().value_or(""), "ho/tasks/task.11.xml");
    EXPECT_FALSE(scene->closed()) << "the scene runs on below";
    EXPECT_GT(HOI1::get("rounds"), 0.0f);
}

TEST_F(TaskScreenThreads, StoryThatFailsToBuildIsMarkedOnTheMainThread)
{
    openWhileTheSceneRuns(frames(R"(countSounds="1" sound1="a:x")"));
    EXPECT_EQ(std::dynamic_pointer_cast<TaskScreen>(manager->top()), nullptr);
    EXPECT_EQ(manager->top(), scene);
    EXPECT_EQ(doneMark("s"), 1.0f);
}

} // namespace
} // namespace game::marl::screens::test
