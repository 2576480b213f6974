#include "game/ho/game/HOI1.h"

#include "ProgressStage.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

namespace game::ho::game {
namespace {

class HOI1Threads : public test::ProgressStage {};

// A screen built on a worker reads the progress and sets values while the main thread runs the trees, switches
// tasks and episodes and reloads. Every reference the worker takes is whole: an episode read from an episode file
// and a task from a task file, never one caught half replaced.
TEST_F(HOI1Threads, AWorkerReadsAndSetsWhileTheMainThreadSwitches)
{
    file("ho/tasks/task.3.xml", R"(<init storage="task"/><values step="0"/><trigger condition="step>=0" inc="step"/>)");
    HOI1::reload();

    std::atomic<bool> done{false};
    std::atomic<bool> reading{false};
    int missing = 0;
    int wrongFiles = 0;
    std::thread worker([&] {
        while (!done.load()) {
            const auto episode = HOI1::episode();
            const auto task = HOI1::task();
            if (!episode || !HOI1::root() || !HOI1::bag())
                ++missing;
            if (episode && !episode->getXmlFile().value_or("").starts_with("ho/episodes/ep"))
                ++wrongFiles;
            if (task && !task->getXmlFile().value_or("").starts_with("ho/tasks/task."))
                ++wrongFiles;
            if (task)
                task->get("seen")->add(1.0f);
            HOI1::getEpisode();
            HOI1::getTask();
            HOI1::inc("worker");
            HOI1::set("last", 1.0f);
            HOI1::setComplete("item");
            HOI1::isComplete("item");
            reading.store(true);
        }
    });
    while (!reading.load()) // the switches start once the worker reads, so that the two overlap
        std::this_thread::yield();

    for (int round = 0; round < 200; ++round) {
        HOI1::loadTask(round % 12, false);
        HOI1::root()->update(100);
        if (round % 40 == 20)
            HOI1::load(2, 11, false);
        if (round % 40 == 39) {
            HOI1::save();
            HOI1::reload();
        }
    }
    done.store(true);
    worker.join();

    EXPECT_EQ(missing, 0);
    EXPECT_EQ(wrongFiles, 0);
    EXPECT_GT(HOI1::get("worker"), 0.0f);
    EXPECT_EQ(HOI1::task()->getParent(), HOI1::episode());
}

} // namespace
} // namespace game::ho::game
