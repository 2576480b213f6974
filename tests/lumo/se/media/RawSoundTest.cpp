#include "lumo/se/media/RawSound.h"

#include "ManualOutput.h"
#include "SoundRig.h"
#include "lumo/media/IMediaListener.h"
#include "lumo/se/media/Mixer.h"
#include "lumo/se/media/OutputLine.h"
#include "lumo/test/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <random>
#include <set>
#include <thread>
#include <vector>

using lumo::media::IMediaListener;
using lumo::media::Media;
using lumo::se::media::AudioFormat;
using lumo::se::media::LineManager;
using lumo::se::media::Mixer;
using lumo::se::media::OutputLine;
using lumo::se::media::RawSound;

namespace {

const AudioFormat mono16 = AudioFormat::pcm(44100.0f, 16, 1, false);

// Records the statuses a sound reports and the threads they come from.
class Recorder : public IMediaListener {
public:
    void update(const std::shared_ptr<Media>&, std::int32_t status) override
    {
        std::lock_guard guard(lock);
        statuses.push_back(status);
        threads.push_back(std::this_thread::get_id());
    }

    std::vector<std::int32_t> seen() const
    {
        std::lock_guard guard(lock);
        return statuses;
    }

    std::vector<std::thread::id> from() const
    {
        std::lock_guard guard(lock);
        return threads;
    }

private:
    mutable std::mutex lock;
    std::vector<std::int32_t> statuses;
    std::vector<std::thread::id> threads;
};

std::vector<std::uint8_t> constant(std::int16_t sample, std::size_t frames)
{
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i < frames; ++i) {
        bytes.push_back(static_cast<std::uint8_t>(static_cast<std::uint16_t>(sample) & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(static_cast<std::uint16_t>(sample) >> 8));
    }
    return bytes;
}

template <class Condition>
bool eventually(Condition condition)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

class RawSoundThreads : public lumo::test::ManualOutput {
protected:
    std::shared_ptr<RawSound> newSound()
    {
        auto sound = std::make_shared<RawSound>(mono16, recorder);
        return sound;
    }

    // Pumps the mixer until condition holds; the mix's left channel of everything pumped goes to heard.
    template <class Condition>
    bool pumpUntil(Condition condition, std::vector<float>* heard = nullptr)
    {
        return eventually([&] {
            std::vector<float> out(2 * 64);
            mixer->pump(out.data(), 64);
            if (heard) {
                for (std::size_t i = 0; i < 64; ++i)
                    heard->push_back(out[2 * i]);
            }
            return condition();
        });
    }

    lumo::test::LogCapture log; // the workers' debug lines
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
};

// Runs body on a thread until the object goes, also when an assertion leaves the test early.
class Background {
public:
    template <class Body>
    explicit Background(Body body)
        : thread([this, body] {
              while (running.load())
                  body();
          })
    {}
    ~Background()
    {
        running.store(false);
        thread.join();
    }

private:
    std::atomic<bool> running{true};
    std::thread thread;
};

} // namespace

// Bytes written right after START belong to that playback: the queue is emptied before the worker exists.
TEST_F(RawSoundThreads, BytesWrittenRightAfterStartArePlayed)
{
    for (int round = 0; round < 20; ++round) {
        auto sound = newSound();
        ASSERT_TRUE(sound->process(Media::Cmd::START));
        const auto bytes = constant(8192, 300);
        sound->write(bytes.data(), 0, static_cast<std::int32_t>(bytes.size()));
        std::vector<float> heard;
        ASSERT_TRUE(pumpUntil(
            [&] { return sound->getPos() > 0 && sound->line()->available() == sound->line()->getBufferSize(); },
            &heard))
            << round;
        EXPECT_EQ(std::count(heard.begin(), heard.end(), 0.25f), 300) << round;
        sound->process(Media::Cmd::STOP);
        sound->awaitWorker();
    }
}

// STOP, then START from another thread while the stopped worker is still in its FINISH report: the worker plays
// again, and bytes written right after that START are heard, none lost to the old playback or to the restart.
TEST_F(RawSoundThreads, StartWhileTheStoppedWorkerLeavesKeepsTheNextBytes)
{
    auto gate = std::make_shared<lumo::test::FinishGate>();
    auto sound = std::make_shared<RawSound>(mono16, gate);
    ASSERT_TRUE(sound->process(Media::Cmd::START));
    const auto first = constant(4096, 200);
    sound->write(first.data(), 0, static_cast<std::int32_t>(first.size()));
    std::vector<float> heard;
    ASSERT_TRUE(pumpUntil([&] { return std::count(heard.begin(), heard.end(), 0.125f) == 200; }, &heard));

    std::thread([&] { sound->process(Media::Cmd::STOP); }).join();
    ASSERT_TRUE(gate->awaitHeld());
    std::thread([&] {
        sound->process(Media::Cmd::START);
        const auto next = constant(8192, 300);
        sound->write(next.data(), 0, static_cast<std::int32_t>(next.size()));
    }).join();
    gate->open();
    ASSERT_TRUE(pumpUntil([&] { return std::count(heard.begin(), heard.end(), 0.25f) == 300; }, &heard))
        << std::count(heard.begin(), heard.end(), 0.25f) << " of the bytes written after START heard";
    EXPECT_EQ(std::count(heard.begin(), heard.end(), 0.125f), 200);
    EXPECT_TRUE(sound->hasWorker()) << "the same sound plays on";
    EXPECT_EQ(gate->seen(), (std::vector<std::int32_t>{IMediaListener::Status::START, IMediaListener::Status::FINISH,
                                                       IMediaListener::Status::START}));
    sound->process(Media::Cmd::STOP);
    sound->awaitWorker();
}

TEST_F(RawSoundThreads, StatusesComeFromTheWorkerAndTheLineGoesBackOnce)
{
    auto sound = newSound();
    EXPECT_FALSE(sound->isPlaying());
    EXPECT_FALSE(sound->process(Media::Cmd::STOP)); // nothing to stop
    ASSERT_TRUE(sound->process(Media::Cmd::START));
    ASSERT_TRUE(eventually([&] { return sound->isPlaying(); }));
    EXPECT_TRUE(sound->process(Media::Cmd::START)); // already playing: no second worker
    std::shared_ptr<OutputLine> line = sound->line();
    EXPECT_EQ(sound->getPos(), 0);
    EXPECT_EQ(sound->getSegmentPos(), -1); // nothing reached the line yet
    EXPECT_TRUE(sound->needFeed());

    EXPECT_TRUE(sound->process(Media::Cmd::STOP));
    sound->awaitWorker();
    LineManager::Pool::Settle();
    EXPECT_FALSE(sound->isPlaying());
    EXPECT_FALSE(sound->isFinished()); // stopped, not ended
    EXPECT_EQ(sound->line(), nullptr);
    EXPECT_EQ(LineManager::Pool::pooled(), std::vector<std::shared_ptr<OutputLine>>{line});

    EXPECT_EQ(recorder->seen(),
              (std::vector<std::int32_t>{IMediaListener::Status::START, IMediaListener::Status::FINISH}));
    for (const auto& id : recorder->from())
        EXPECT_NE(id, std::this_thread::get_id());
}

// After STOP the worker gives its line back only once it has stopped writing: the pooled line stays empty.
TEST_F(RawSoundThreads, NoStaleAudioReachesAPooledLine)
{
    for (int round = 0; round < 10; ++round) {
        auto sound = newSound();
        ASSERT_TRUE(sound->process(Media::Cmd::START));
        Background producer([&] {
            const auto bytes = constant(1000, 512);
            sound->write(bytes.data(), 0, static_cast<std::int32_t>(bytes.size()));
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        });
        ASSERT_TRUE(pumpUntil([&] { return sound->getPos() > 0; }));
        auto line = sound->line();
        sound->process(Media::Cmd::STOP);
        sound->awaitWorker();
        LineManager::Pool::Settle();
        // Still producing: a worker that wrote after giving the line back would fill it here.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_EQ(line->available(), line->getBufferSize()) << round;
        EXPECT_EQ(line->getFramePosition(), 0) << round;
    }
}

TEST_F(RawSoundThreads, PauseKeepsThePositionAndStopWhilePausedEnds)
{
    auto sound = newSound();
    ASSERT_TRUE(sound->process(Media::Cmd::START));
    const auto bytes = constant(4096, 3000);
    sound->write(bytes.data(), 0, static_cast<std::int32_t>(bytes.size()));
    ASSERT_TRUE(pumpUntil([&] { return sound->getPos() >= 10; }));
    sound->process(Media::Cmd::PAUSE);
    ASSERT_TRUE(pumpUntil([&] { return !sound->isRunning(); }));
    const std::int64_t at = sound->getPos();
    std::vector<float> heard;
    pumpUntil([&] { return heard.size() >= 2000; }, &heard);
    EXPECT_EQ(sound->getPos(), at);
    EXPECT_EQ(std::count(heard.begin(), heard.end(), 0.0f), static_cast<long>(heard.size()));
    EXPECT_GE(sound->getSegmentPos(), at); // paused with data: a position

    sound->process(Media::Cmd::RESUME);
    ASSERT_TRUE(pumpUntil([&] { return sound->getPos() > at; }));
    sound->process(Media::Cmd::PAUSE);
    ASSERT_TRUE(pumpUntil([&] { return !sound->isRunning(); }));
    sound->process(Media::Cmd::STOP);
    sound->awaitWorker();
    EXPECT_FALSE(sound->isPlaying());
}

// Many sounds started and stopped at random while the mixer plays: no line is ever held by two sounds at once,
// and no line a sound holds is in the pool.
TEST_F(RawSoundThreads, SoakOfStartsAndStopsOverSixteenLines)
{
    constexpr std::size_t SOUNDS = 16;
    std::vector<std::shared_ptr<RawSound>> sounds;
    for (std::size_t i = 0; i < SOUNDS; ++i)
        sounds.push_back(newSound());
    Background device([&] {
        std::vector<float> out(2 * 256);
        mixer->pump(out.data(), 256);
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    });
    Background producer([&] {
        const auto bytes = constant(300, 256);
        for (auto& sound : sounds)
            sound->write(bytes.data(), 0, static_cast<std::int32_t>(bytes.size()));
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    });

    std::mt19937 random(12345);
    std::vector<bool> started(SOUNDS, false);
    for (int cycle = 0; cycle < 200; ++cycle) {
        for (std::size_t i = 0; i < SOUNDS; ++i) {
            if (random() % 3 != 0)
                continue;
            sounds[i]->process(started[i] ? Media::Cmd::STOP : Media::Cmd::START);
            started[i] = !started[i];
        }
        // Every started sound gets a line (a stopped one may still be on its way out).
        ASSERT_TRUE(eventually([&] {
            for (std::size_t i = 0; i < SOUNDS; ++i) {
                if (started[i] && !sounds[i]->line())
                    return false;
            }
            return true;
        })) << cycle;
        // A sound restarted while its stopped worker was leaving gives its line back and takes another as the check
        // runs, so the check counts only when every started sound holds a line and still holds it once the pool
        // was read.
        bool checked = false;
        for (int attempt = 0; attempt < 1000 && !checked; ++attempt) {
            std::vector<std::shared_ptr<OutputLine>> seen(SOUNDS); // kept, so no address is reused meanwhile
            for (std::size_t i = 0; i < SOUNDS; ++i) {
                if (started[i])
                    seen[i] = sounds[i]->line();
            }
            const auto pooled = LineManager::Pool::pooled();
            bool steady = true;
            for (std::size_t i = 0; i < SOUNDS; ++i)
                steady = steady && (!started[i] || (seen[i] && sounds[i]->line() == seen[i]));
            if (!steady) {
                std::this_thread::sleep_for(std::chrono::microseconds(200));
                continue;
            }
            std::set<const OutputLine*> held;
            for (std::size_t i = 0; i < SOUNDS; ++i) {
                if (started[i]) {
                    ASSERT_TRUE(held.insert(seen[i].get()).second) << "cycle " << cycle << ": a line held twice";
                }
            }
            for (const auto& line : pooled)
                ASSERT_EQ(held.count(line.get()), 0u) << "cycle " << cycle << ": a held line is pooled";
            checked = true;
        }
        ASSERT_TRUE(checked) << "cycle " << cycle << ": the sounds never held their lines still";
    }
    for (auto& sound : sounds) {
        sound->process(Media::Cmd::STOP);
        sound->awaitWorker();
    }
    for (auto& sound : sounds)
        EXPECT_EQ(sound->line(), nullptr);
}

// A mixer without room for another line: the failure is logged, and the sound still finishes and reports it.
TEST_F(RawSoundThreads, NoLineIsLoggedAndThePlaybackStillEnds)
{
    std::vector<std::shared_ptr<OutputLine>> filling;
    for (std::size_t i = 0; i < Mixer::MAX_INPUTS; ++i) {
        filling.push_back(mixer->getLine(lumo::se::media::LineInfo(mono16)));
        filling.back()->open(mono16, 64);
    }
    auto sound = newSound();
    ASSERT_TRUE(sound->process(Media::Cmd::START));
    sound->awaitWorker();
    EXPECT_EQ(recorder->seen(),
              (std::vector<std::int32_t>{IMediaListener::Status::START, IMediaListener::Status::FINISH}));
    EXPECT_EQ(sound->line(), nullptr);
    EXPECT_FALSE(sound->isPlaying());
    const std::string text = log.text();
    EXPECT_NE(text.find("[E] : RawSound : LineUnavailableException"), std::string::npos) << text;
    for (auto& line : filling)
        line->close();
}
