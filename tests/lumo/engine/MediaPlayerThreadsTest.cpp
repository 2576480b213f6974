#include "lumo/engine/MediaPlayer.h"

#include "lumo/core/EventHandler.h"
#include "lumo/event/Event.h"
#include "lumo/event/Events.h"
#include "lumo/test/FakeHostPlayer.h"
#include "lumo/test/FakeSound.h"

#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using lumo::engine::MediaPlayer;
using lumo::event::Events;
using lumo::test::FakeHostPlayer;
using lumo::test::FakeSound;
using Status = lumo::media::IMediaListener::Status;
using Type = lumo::media::Media::Type;

// Only ever called by the queue's drain, so its lists need no lock: a call from another thread is a race that
// the thread sanitizer reports.
class FrameOwner : public lumo::core::Object, public lumo::core::EventHandler {
public:
    bool dispatch(const std::shared_ptr<lumo::event::Event>&) override
    {
        threads.push_back(std::this_thread::get_id());
        return true;
    }
    bool process(const std::shared_ptr<lumo::event::Event>&) override { return true; }

    std::vector<std::thread::id> threads;
};

class MediaPlayerThreads : public ::testing::Test {
protected:
    void SetUp() override { resetAll(); }
    void TearDown() override { resetAll(); }

    static void resetAll()
    {
        MediaPlayer::Reset();
        Events::getList().clear();
    }
};

// Media start, queue commands and finish on their own threads while the frame thread updates the player,
// changes volumes and mutes, loses and regains focus and drains the event queue. Every finish event must reach
// the owner on the frame thread, and every finished medium must leave the lists.
TEST_F(MediaPlayerThreads, ReportsFromMediaThreadsMeetTheFrame)
{
    constexpr int threadCount = 4;
    constexpr int mediaPerThread = 40;

    auto player = std::make_shared<FakeHostPlayer>();
    auto owner = std::make_shared<FrameOwner>();
    player->setParent(owner);
    player->addTrack("a");
    player->addTrack("b");
    player->start();
    player->resume();

    std::vector<std::vector<std::shared_ptr<FakeSound>>> media(threadCount);
    for (int t = 0; t < threadCount; ++t) {
        for (int i = 0; i < mediaPerThread; ++i) {
            auto sound = std::make_shared<FakeSound>('t' + std::to_string(t) + "-" + std::to_string(i));
            sound->setTag(i % 2 == 0 ? Type::SOUND : Type::TRACK);
            sound->setListener(player);
            sound->setEvent(std::make_shared<lumo::event::Event>(nullptr, i));
            media[t].push_back(sound);
        }
    }

    std::atomic<int> running{threadCount};
    std::latch start(threadCount + 1); // the media report while the frames run
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t) {
        threads.emplace_back([&, t] {
            start.arrive_and_wait();
            for (const auto& sound : media[t]) {
                sound->playing = true;
                sound->report(Status::START);
                sound->post(lumo::media::Media::Cmd::cmdResume); // asks the frame for an update
                sound->end();
            }
            --running;
        });
    }

    const auto frame = std::this_thread::get_id();
    start.arrive_and_wait();
    for (int step = 0; running > 0; ++step) {
        player->update();
        MediaPlayer::setVolume(static_cast<float>(step % 10) / 10.0f);
        MediaPlayer::setVolume(Type::TRACK, 0.5f);
        MediaPlayer::mute(step % 2 == 0);
        MediaPlayer::muteSounds(step % 3 == 0);
        if (step % 5 == 0) {
            MediaPlayer::Deactivate();
            MediaPlayer::Activate();
        }
        Events::dispatch();
    }
    for (auto& thread : threads)
        thread.join();
    while (player->update()) {}
    MediaPlayer::Activate();
    Events::dispatch();

    EXPECT_EQ(owner->threads.size(), static_cast<std::size_t>(threadCount * mediaPerThread));
    for (const auto& id : owner->threads)
        ASSERT_EQ(id, frame);
    // Only the playlist's current track is left playing.
    auto current = player->currentTrack();
    ASSERT_NE(current, nullptr);
    EXPECT_TRUE(current->playing);
    EXPECT_EQ(MediaPlayer::size(), 1);
}

} // namespace
