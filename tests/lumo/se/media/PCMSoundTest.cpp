#include "lumo/se/media/PCMSound.h"

#include "SoundRig.h"
#include "lumo/se/media/AudioFileReader.h"
#include "lumo/se/media/LineManager.h"
#include "lumo/se/media/OutputLine.h"
#include "lumo/test/LogCapture.h"
#include "lumo/writers/SoundFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

using lumo::media::IMediaListener;
using lumo::media::Media;
using lumo::se::media::AudioFileReader;
using lumo::se::media::LineManager;
using lumo::se::media::PCMSound;
using lumo::test::SoundRig;
using lumo::writers::SoundFiles;

namespace {

using Status = IMediaListener::Status;

constexpr std::size_t FRAMES = 20000;

// Every sample differs from the one before, so what is heard shows where in the file playing is.
std::vector<std::int16_t> ramp()
{
    std::vector<std::int16_t> samples;
    for (std::size_t i = 0; i < FRAMES; ++i)
        samples.push_back(static_cast<std::int16_t>(64 + i));
    return samples;
}

bool strictlyRising(const std::vector<float>& values)
{
    return std::adjacent_find(values.begin(), values.end(), std::greater_equal<>()) == values.end();
}

class PCMSoundThreads : public ::testing::Test {
protected:
    std::shared_ptr<PCMSound> newSound(const std::vector<std::int16_t>& samples)
    {
        return std::make_shared<PCMSound>(AudioFileReader::getAudioInputStream(SoundFiles::wav16(samples)),
                                          rig.recorder, "ramp.wav");
    }

    bool finishedPlaying() { return rig.recorder->has(Status::FINISH); }

    lumo::test::LogCapture log; // the workers' lines
    SoundRig rig;
};

} // namespace

// A loop count of n plays the data n times in a row; 0 and 1 play them once.
TEST_F(PCMSoundThreads, PlaysTheDataAsOftenAsItsLoopCount)
{
    struct Case {
        std::int32_t loops;
        std::size_t plays;
    };
    for (const Case c : {Case{0, 1}, Case{1, 1}, Case{2, 2}, Case{3, 3}}) {
        SCOPED_TRACE(c.loops);
        SoundRig rig;
        auto sound = std::make_shared<PCMSound>(
            AudioFileReader::getAudioInputStream(SoundFiles::wav16(std::vector<std::int16_t>(FRAMES, 8192))),
            rig.recorder);
        sound->loop(c.loops);
        sound->process(Media::Cmd::START);
        ASSERT_TRUE(rig.pumpUntil([&] { return rig.recorder->has(Status::FINISH); }));
        sound->awaitWorker();
        EXPECT_EQ(rig.soundingCount(), c.plays * FRAMES);
        EXPECT_TRUE(sound->isFinished());
        EXPECT_EQ(rig.recorder->seen(), (std::vector<std::int32_t>{Status::START, Status::FINISH}));
    }
}

TEST_F(PCMSoundThreads, EndlessLoopPlaysUntilStop)
{
    auto sound = newSound(ramp());
    sound->loop(-1);
    sound->process(Media::Cmd::START);
    ASSERT_TRUE(rig.pumpUntil([&] { return rig.soundingCount() > 2 * FRAMES; }));
    EXPECT_FALSE(finishedPlaying());
    sound->process(Media::Cmd::STOP);
    ASSERT_TRUE(SoundRig::eventually([&] { return finishedPlaying(); }));
    EXPECT_FALSE(sound->isFinished());
}

// While paused the line plays out what it holds and nothing more is read; RESUME goes on at the next sample.
TEST_F(PCMSoundThreads, PauseAndResumeKeepThePosition)
{
    auto sound = newSound(ramp());
    sound->process(Media::Cmd::START);
    ASSERT_TRUE(rig.pumpUntil([&] { return rig.soundingCount() > FRAMES / 4; }));
    sound->process(Media::Cmd::PAUSE);
    ASSERT_TRUE(rig.pumpUntil([&] {
        auto line = sound->line();
        return line && line->available() == line->getBufferSize();
    }));
    const std::size_t beforeRest = rig.soundingCount();
    std::this_thread::sleep_for(std::chrono::milliseconds(250)); // a worker that ignored the pause would write now
    for (int i = 0; i < 50; ++i)
        rig.pump();
    EXPECT_EQ(rig.soundingCount(), beforeRest);
    EXPECT_LT(beforeRest, FRAMES);

    sound->process(Media::Cmd::RESUME);
    ASSERT_TRUE(rig.pumpUntil([&] { return finishedPlaying(); }));
    const auto played = rig.sounding();
    EXPECT_EQ(played.size(), FRAMES);
    EXPECT_TRUE(strictlyRising(played)) << "a sample skipped back or repeated";
}

// STOP ends playing without draining (FINISH comes while nothing is pumped) and does not count as the end; the
// next START goes on after the stop, while a START after the end plays from the start.
TEST_F(PCMSoundThreads, StopDoesNotDrainAndStartGoesOn)
{
    auto sound = newSound(ramp());
    sound->process(Media::Cmd::START);
    ASSERT_TRUE(rig.pumpUntil([&] { return rig.soundingCount() > FRAMES / 4; }));
    sound->process(Media::Cmd::STOP);
    ASSERT_TRUE(SoundRig::eventually([&] { return finishedPlaying() && !sound->hasWorker(); }));
    EXPECT_FALSE(sound->isFinished());
    const float lastBeforeStop = rig.sounding().back();
    const std::size_t heardBeforeStop = rig.soundingCount();

    sound->process(Media::Cmd::START);
    ASSERT_TRUE(rig.pumpUntil([&] { return rig.soundingCount() > heardBeforeStop; }));
    EXPECT_GT(rig.sounding()[heardBeforeStop], lastBeforeStop);
    ASSERT_TRUE(rig.pumpUntil([&] { return !sound->hasWorker(); }));
    EXPECT_TRUE(sound->isFinished());
    EXPECT_EQ(rig.sounding().back(), *std::max_element(rig.heard.begin(), rig.heard.end()));

    const std::size_t heardBeforeAgain = rig.soundingCount();
    sound->process(Media::Cmd::START);
    ASSERT_TRUE(rig.pumpUntil([&] { return !sound->hasWorker() && rig.soundingCount() > heardBeforeAgain; }));
    const auto all = rig.sounding();
    const std::vector<float> again(all.begin() + static_cast<std::ptrdiff_t>(heardBeforeAgain), all.end());
    EXPECT_EQ(again.size(), FRAMES);
    EXPECT_TRUE(strictlyRising(again));
}

// STOP and START, each from a thread of its own, while the previous worker is still in its FINISH report: a
// playback that had reached its end plays again from the start, one stopped in the middle goes on where it
// stopped. The same holds when no worker is left (StopDoesNotDrainAndStartGoesOn).
TEST_F(PCMSoundThreads, StopAndStartWhileThePreviousWorkerEnds)
{
    struct Case {
        const char* what;
        bool toTheEnd;
    };
    for (const Case c : {Case{"after the end", true}, Case{"in the middle", false}}) {
        SCOPED_TRACE(c.what);
        SoundRig rig;
        auto gate = std::make_shared<lumo::test::FinishGate>();
        auto sound = std::make_shared<PCMSound>(AudioFileReader::getAudioInputStream(SoundFiles::wav16(ramp())), gate,
                                                "ramp.wav");
        sound->process(Media::Cmd::START);
        if (c.toTheEnd) {
            ASSERT_TRUE(rig.pumpUntil([&] { return rig.soundingCount() == FRAMES; }));
        } else {
            ASSERT_TRUE(rig.pumpUntil([&] { return rig.soundingCount() > FRAMES / 4; }));
            std::thread([&] { sound->process(Media::Cmd::STOP); }).join();
        }
        ASSERT_TRUE(gate->awaitHeld());
        const std::size_t before = rig.soundingCount();
        const float last = rig.sounding().back();
        if (c.toTheEnd)
            std::thread([&] { sound->process(Media::Cmd::STOP); }).join();
        std::thread([&] { sound->process(Media::Cmd::START); }).join();
        gate->open();
        ASSERT_TRUE(rig.pumpUntil([&] { return !sound->hasWorker(); }));

        const auto all = rig.sounding();
        const std::vector<float> after(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
        ASSERT_FALSE(after.empty()) << "nothing played after the restart";
        EXPECT_EQ(after.back(), *std::max_element(all.begin(), all.end())) << "played to the end";
        if (c.toTheEnd) {
            EXPECT_EQ(after.size(), FRAMES);
            EXPECT_EQ(after.front(), all.front()) << "not from the start";
            EXPECT_TRUE(strictlyRising(after));
        } else {
            // What the stopped line still held may sound beside the first new samples; the data go on from there.
            EXPECT_LT(after.size(), FRAMES) << "started over";
            EXPECT_GT(after.back(), last);
        }
        EXPECT_TRUE(sound->isFinished());
    }
}

// The worker alone gives the line back, once, after its last write: the pool then holds it once.
TEST_F(PCMSoundThreads, GivesItsLineBackOnce)
{
    auto sound = newSound(ramp());
    sound->process(Media::Cmd::START);
    ASSERT_TRUE(rig.pumpUntil([&] { return sound->line() != nullptr; }));
    const auto line = sound->line();
    sound->process(Media::Cmd::STOP);
    sound->release();
    sound->awaitWorker();
    LineManager::Pool::Settle();
    EXPECT_EQ(sound->line(), nullptr);
    EXPECT_EQ(LineManager::Pool::pooled(), (std::vector<std::shared_ptr<lumo::se::media::OutputLine>>{line}));
}
