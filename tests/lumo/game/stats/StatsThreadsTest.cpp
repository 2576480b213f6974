#include "lumo/game/stats/Stats.h"

#include "StatsFixture.h"

#include "lumo/engine/Storage.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace lumo::game::stats {
namespace {

using test::StatsFixture;

class StatsThreads : public StatsFixture {};

// A screen built on a worker reads the tree while the main thread runs it: triggers fire and are re-armed,
// timers grow, values are made, task nodes are replaced and the tree is saved. The worker's reads are single operations, each
// consistent: the counter it sees never goes back, and every read finds the values the tree always has.
TEST_F(StatsThreads, WorkerReadsWhileTheMainThreadRunsTheTree)
{
    file("game.xml", R"(<stats><init storage="g" start="clock"/><values go="1" count="0"/>
                        <trigger name="tick" condition="go=1" inc="count"/></stats>)");
    file("task.xml",
         R"(<stats><init storage="t"/><values item="1"/><trigger condition="item=1" set.item="2"/></stats>)");
    root->load("game.xml");
    std::shared_ptr<Stats> task = root->load("task.xml");
    const auto tick = root->get("tick");
    handler->react = [&](const std::shared_ptr<StatsEvent>& event) {
        if (event->getTrigger() == tick)
            tick->reset();
    };

    std::atomic<bool> done{false};
    std::atomic<bool> reading{false};
    int backwards = 0;
    int misses = 0;
    std::thread worker([&] {
        float last = 0.0f;
        while (!done.load()) {
            const float count = root->get("count", -1.0f);
            if (count < last)
                ++backwards;
            last = count;
            if (root->get("go", -1.0f) != 1.0f || !root->lookup("clock"))
                ++misses;
            if (const auto node = root->getStats("t"))
                node->get("item", 0.0f);
            root->getValues();
            root->get("seen")->add(1.0f);
            reading.store(true);
        }
    });
    while (!reading.load()) // the frames start once the worker reads, so that the two overlap
        std::this_thread::yield();

    for (int frame = 0; frame < 300; ++frame) {
        root->update(100);
        root->get("frame" + std::to_string(frame))->set(1.0f); // values made as the game goes
        if (frame % 30 == 10) {
            task->erase(true);
            root->removeChild(task);
            task = root->load("task.xml");
            root->save(true);
        }
    }
    done.store(true);
    worker.join();

    EXPECT_EQ(backwards, 0);
    EXPECT_EQ(misses, 0);
    EXPECT_EQ(root->get("count")->get(), 300.0f);
    EXPECT_GT(root->get("seen")->get(), 0.0f);
    EXPECT_EQ(task->get("item")->get(), 2.0f);
}

// A worker climbs from a leaf to its parent and the root while the main thread takes the parent out of the tree and
// drops it, round after round, the drop coming as the worker starts: a lookup, and a lookup path gathered from the
// leaf, finds the value whole while it can still reach the node that holds it and nothing once it cannot, never a
// node that is being destroyed (which ASan and ThreadSanitizer see).
TEST_F(StatsThreads, ClimbingLookupsHoldTheParentTheMainThreadDrops)
{
    root->add("rootValue")->set(1.0f);
    std::mutex lock;
    std::shared_ptr<Stats> published; // under lock
    int round = 0;                    // under lock: the round that published it
    std::atomic<int> taken{0};        // the round whose leaf the worker climbs from
    std::atomic<bool> done{false};
    int wrong = 0;
    std::thread worker([&] {
        while (!done.load()) {
            std::shared_ptr<Stats> leaf;
            {
                std::lock_guard held(lock);
                leaf = published;
                taken.store(round);
            }
            if (!leaf)
                continue;
            const float parentValue = leaf->get("parentValue", -1.0f);
            const float rootValue = leaf->get("rootValue", -1.0f);
            if ((parentValue != 2.0f && parentValue != -1.0f) || (rootValue != 1.0f && rootValue != -1.0f))
                ++wrong;
            const Stats::LookupPath path(leaf);
            const float pathValue = path.get("parentValue", -1.0f);
            if (pathValue != 2.0f && pathValue != -1.0f)
                ++wrong;
            (void)leaf->getRes();
            (void)leaf->toString();
        }
    });

    for (int next = 1; next <= 2000; ++next) {
        std::shared_ptr<Stats> parent = root->createChild();
        parent->add("parentValue")->set(2.0f);
        {
            std::lock_guard held(lock);
            published = parent->createChild();
            round = next;
        }
        while (taken.load() != next) // the worker has the new leaf and is about to climb
            std::this_thread::yield();
        ASSERT_TRUE(root->removeChild(parent));
        parent.reset();
    }
    done.store(true);
    worker.join();

    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(published->getParent(), nullptr);
    EXPECT_EQ(published->get("rootValue", -1.0f), -1.0f) << "a leaf whose parent is gone sees no ancestor";
}

// A worker looks up names that the main thread stores meanwhile (its statistics saved, a setting written): the
// worker's lookups find a name or not, and once the main thread has stored them all, every one is found, whatever
// the worker had learned missing on the way.
TEST_F(StatsThreads, NamesStoredWhileAWorkerLooksThemUpAreAllSeenOnceStored)
{
    constexpr int names = 64;
    const auto name = [](int i) { return "n" + std::to_string(i); };
    root->setStorage("s");
    std::atomic<bool> done{false};
    std::atomic<int> passes{0};
    int wrong = 0;
    std::thread worker([&] {
        while (!done.load()) {
            for (int i = 0; i < names; ++i) {
                const float number = root->get(name(i), -1.0f);
                if (number != -1.0f && number != static_cast<float>(i))
                    ++wrong;
            }
            passes.fetch_add(1);
        }
    });
    while (passes.load() == 0) // every name learned missing first
        std::this_thread::yield();
    for (int i = 0; i < names; ++i) {
        engine::Storage::set("s", name(i), static_cast<float>(i));
        std::this_thread::yield();
    }
    done.store(true);
    worker.join();

    EXPECT_EQ(wrong, 0);
    for (int i = 0; i < names; ++i)
        EXPECT_EQ(root->get(name(i), -1.0f), static_cast<float>(i)) << name(i);
}

// A worker looks a name up from the root while the main thread takes out, one by one, the children before the one that
// holds it, and then adds and removes children after it: the child that stays is reached by every lookup, wherever
// the others' leaving moves it in the list.
TEST_F(StatsThreads, LookupDownReachesAStayingChildWhileOthersComeAndGo)
{
    constexpr int leading = 100;
    std::vector<std::shared_ptr<Stats>> before;
    for (int i = 0; i < leading; ++i)
        before.push_back(root->createChild());
    root->createChild()->add("kept")->set(3.0f);
    std::atomic<bool> done{false};
    std::atomic<bool> reading{false};
    int misses = 0;
    std::thread worker([&] {
        while (!done.load()) {
            if (root->get("kept", -1.0f) != 3.0f)
                ++misses;
            reading.store(true);
        }
    });
    while (!reading.load())
        std::this_thread::yield();
    for (const auto& node : before) {
        root->removeChild(node);
        std::this_thread::yield();
    }
    for (int i = 0; i < leading; ++i) {
        const auto extra = root->createChild();
        extra->add("other");
        std::this_thread::yield();
        root->removeChild(extra);
    }
    done.store(true);
    worker.join();

    EXPECT_EQ(misses, 0);
    EXPECT_EQ(root->childCount(), 1);
}

// A worker looks up from the root two names a child always has, one in its table and one in its section, while the
// main thread makes the child gain other names, stores others (moving the storage's count, so that the child's keys
// are read again), takes the section's name out of the table and has the child forget its keys: every lookup finds
// both, whether it passes the child by its names' bits or asks it under its lock.
TEST_F(StatsThreads, LookupsPassingAChangingNodeFindWhatItAlwaysHas)
{
    const auto child = root->createChild();
    child->setStorage("c");
    child->add("kept")->set(1.0f);
    engine::Storage::set("c", "stored", 2.0f);
    std::atomic<bool> done{false};
    std::atomic<bool> reading{false};
    int misses = 0;
    std::thread worker([&] {
        while (!done.load()) {
            if (root->get("kept", -1.0f) != 1.0f || root->get("stored", -1.0f) != 2.0f)
                ++misses;
            reading.store(true);
        }
    });
    while (!reading.load())
        std::this_thread::yield();
    for (int i = 0; i < 200; ++i) {
        child->add("made" + std::to_string(i));
        engine::Storage::set("c", "other" + std::to_string(i), static_cast<float>(i));
        child->remove("stored");
        if (i % 10 == 0)
            child->load();
        std::this_thread::yield();
    }
    done.store(true);
    worker.join();

    EXPECT_EQ(misses, 0);
}

} // namespace
} // namespace lumo::game::stats
