#include "lumo/core/ServiceSlot.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <latch>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using lumo::core::ServiceSlot;

// A service that counts its deaths and, when it dies, may look into the slot it was installed in.
struct Probe {
    explicit Probe(int id, std::atomic<int>* deaths = nullptr) : id(id), deaths(deaths) {}
    ~Probe()
    {
        if (onDeath)
            onDeath(*this);
        if (deaths != nullptr)
            ++*deaths;
    }

    const int id;
    std::atomic<int>* deaths;
    std::function<void(Probe&)> onDeath;
};

TEST(ServiceSlot, InstallsReplacesAndResets)
{
    std::atomic<int> deaths{0};
    ServiceSlot<Probe> slot;
    EXPECT_EQ(slot.get(), nullptr) << "nothing is installed at first";
    EXPECT_FALSE(slot.installed());

    auto first = std::make_shared<Probe>(1, &deaths);
    EXPECT_EQ(slot.install(first), first);
    EXPECT_EQ(slot.get(), first);
    EXPECT_TRUE(slot.installed());

    slot.install(std::make_shared<Probe>(2, &deaths));
    EXPECT_EQ(slot.get()->id, 2);
    EXPECT_EQ(deaths, 0) << "the replaced one lives on while the test holds it";
    first.reset();
    EXPECT_EQ(deaths, 1);

    slot.reset();
    EXPECT_EQ(slot.get(), nullptr);
    EXPECT_FALSE(slot.installed());
    EXPECT_EQ(deaths, 2) << "the slot held the last reference";

    slot.install(std::make_shared<Probe>(3, &deaths));
    slot.install(nullptr);
    EXPECT_EQ(slot.get(), nullptr) << "installing null empties the slot";
    EXPECT_EQ(deaths, 3);
}

TEST(ServiceSlot, StartsWithItsDefault)
{
    auto fallback = std::make_shared<Probe>(7);
    ServiceSlot<Probe> slot(fallback);
    EXPECT_EQ(slot.get(), fallback);
    slot.reset();
    EXPECT_EQ(slot.get(), nullptr) << "the default is not restored";
}

// Fails the program loudly instead of hanging the run when the guarded steps deadlock.
class Watchdog {
public:
    explicit Watchdog(std::chrono::seconds limit)
        : thread([this, limit] {
              std::unique_lock lock(mutex);
              if (!done.wait_for(lock, limit, [this] { return finished; })) {
                  std::fputs("ServiceSlot: deadlock while an old service died\n", stderr);
                  std::abort();
              }
          })
    {}
    ~Watchdog()
    {
        {
            std::lock_guard guard(mutex);
            finished = true;
        }
        done.notify_one();
        thread.join();
    }

private:
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    std::thread thread;
};

// A service whose destructor uses the service again (a media player taking its media off the desk, a storage
// saving through the statics) must find the slot unlocked, holding what replaced it.
TEST(ServiceSlot, TheOldServiceDiesOutsideTheLockAndSeesTheNewState)
{
    ServiceSlot<Probe> slot;
    std::vector<int> seen; // the id installed when each old service died, -1 for none
    const auto lookBack = [&](Probe&) {
        const auto now = slot.get();
        seen.push_back(now ? now->id : -1);
    };
    {
        Watchdog watchdog(std::chrono::seconds(10));
        auto first = std::make_shared<Probe>(1);
        first->onDeath = lookBack;
        slot.install(std::move(first));
        auto second = std::make_shared<Probe>(2);
        second->onDeath = lookBack;
        slot.install(std::move(second)); // the first dies here
        slot.reset();                    // and the second here
    }
    EXPECT_EQ(seen, (std::vector<int>{2, -1}));
}

// Readers ask for the service while one thread keeps replacing it. Each reader must get null or a whole service,
// never one older than the last it saw, and every replaced service must die exactly once.
TEST(ServiceSlotThreads, ReadersSeeWholeServicesInInstallOrderWhileTheyAreReplaced)
{
    constexpr int readers = 4;
    constexpr int installs = 2000;
    std::atomic<int> deaths{0};
    ServiceSlot<Probe> slot;
    std::latch start(readers + 1);
    std::atomic<bool> writing{true};
    std::vector<int> backwards(readers, 0);
    std::vector<int> reads(readers, 0);

    std::vector<std::thread> threads;
    for (int r = 0; r < readers; ++r) {
        threads.emplace_back([&, r] {
            start.arrive_and_wait();
            int last = 0;
            // At least one read after the writer is done, so every reader sees the final service.
            bool more = true;
            while (more) {
                more = writing.load();
                const auto service = slot.get();
                const int id = service ? service->id : 0;
                if (id < last)
                    ++backwards[r];
                last = id;
                ++reads[r];
            }
            EXPECT_EQ(last, installs) << "reader " << r;
        });
    }
    start.arrive_and_wait();
    for (int i = 1; i <= installs; ++i)
        slot.install(std::make_shared<Probe>(i, &deaths));
    writing = false;
    for (auto& thread : threads)
        thread.join();

    for (int r = 0; r < readers; ++r) {
        EXPECT_EQ(backwards[r], 0) << "reader " << r;
        EXPECT_GT(reads[r], 0);
    }
    EXPECT_EQ(deaths, installs - 1);
    slot.reset();
    EXPECT_EQ(deaths, installs);
}

} // namespace
