#include "lumo/se/media/OGGSound.h"

#include "SoundRig.h"
#include "lumo/se/media/LineManager.h"
#include "lumo/se/media/Mixer.h"
#include "lumo/se/media/OGGStreamSound.h"
#include "lumo/se/media/OutputLine.h"
#include "lumo/se/media/VorbisStream.h"
#include "lumo/test/LogCapture.h"
#include "lumo/test/MemoryDataManager.h"
#include "lumo/writers/SoundFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>

using lumo::engine::DataManager;
using lumo::media::IMediaListener;
using lumo::media::Media;
using lumo::se::media::LineManager;
using lumo::se::media::OGGSound;
using lumo::se::media::OGGStreamSound;
using lumo::test::SoundRig;
using lumo::writers::SoundFiles;

namespace {

using Status = IMediaListener::Status;
using Statuses = std::vector<std::int32_t>;

constexpr std::size_t FRAMES = 12000;

std::shared_ptr<DataManager::Resource> resourceOf(const std::vector<std::uint8_t>& bytes)
{
    return std::make_shared<DataManager::Resource>(std::make_unique<std::istringstream>(SoundFiles::text(bytes)),
                                                   static_cast<std::int64_t>(bytes.size()), "music/level.ogg");
}

bool contains(const std::vector<std::string>& lines, const std::string& part)
{
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(part) != l.npos; });
}

// Lossy coding blurs the edges of a level; the middle of it is what counts.
constexpr float LOUD = 0.2f;

class OGGSoundThreads : public ::testing::Test {
protected:
    void TearDown() override { DataManager::Reset(); }

    bool finished() { return rig.recorder->has(Status::FINISH); }

    const std::vector<std::uint8_t> file = SoundFiles::oggLevel(0.5f, FRAMES);
    lumo::test::LogCapture log;
    SoundRig rig;
};

} // namespace

// A loop count of n plays the file n times, each pass right after the one before: pumped only while the line runs
// and holds sound, so that the test itself makes no gap, the loops add no silence to what the file holds.
TEST_F(OGGSoundThreads, PlaysItsFileAsOftenAsItsLoopCountWithoutASeam)
{
    std::size_t fileSilence = 0; // left samples the file itself decodes to silence
    {
        std::istringstream in(SoundFiles::text(file));
        lumo::se::media::VorbisStream decoded(in);
        std::vector<std::uint8_t> block(4096);
        for (std::int32_t n; (n = decoded.read(block.data(), 4096)) != lumo::se::media::PCMStream::END;) {
            for (std::int32_t i = 0; i + 1 < n; i += 4) {
                const auto v = static_cast<std::int16_t>(block[i] | block[i + 1] << 8);
                fileSilence += std::abs(v / 32768.0f) <= 1e-4f;
            }
        }
    }
    struct Case {
        std::int32_t loops;
        std::size_t passes;
    };
    for (const Case c : {Case{1, 1}, Case{3, 3}}) {
        SCOPED_TRACE(c.loops);
        SoundRig rig;
        auto sound = std::make_shared<OGGSound>(resourceOf(file), rig.recorder);
        sound->loop(c.loops);
        sound->process(Media::Cmd::START);
        ASSERT_TRUE(SoundRig::eventually([&] {
            const auto line = sound->line();
            if (line && line->isRunning() && line->available() < line->getBufferSize())
                rig.pump();
            return rig.recorder->has(Status::FINISH);
        }));
        sound->awaitWorker();
        EXPECT_NEAR(static_cast<double>(rig.soundingCount(LOUD)), c.passes * FRAMES, c.passes * FRAMES * 0.05);
        const std::size_t silence = rig.heard.size() - rig.soundingCount();
        EXPECT_LE(silence, c.passes * fileSilence + SoundRig::BLOCK) << "the last block is padded";
        EXPECT_TRUE(sound->isFinished());
        EXPECT_EQ(rig.recorder->seen(), (Statuses{Status::START, Status::FINISH}));
        EXPECT_EQ(sound->getSrc(), "music/level.ogg");
    }
}

// Bytes that are no Ogg Vorbis file: the failure is logged on the worker, START is never reported, no line is
// taken, and FINISH still comes.
TEST_F(OGGSoundThreads, DamagedFileIsLoggedAndPlaysNothing)
{
    auto damaged = file;
    std::fill(damaged.begin() + 30, damaged.begin() + 60, std::uint8_t{0xEE});
    for (const auto& bytes : {damaged, SoundFiles::wav16({1, 2, 3})}) {
        SoundRig rig;
        auto sound = std::make_shared<OGGSound>(resourceOf(bytes), rig.recorder);
        sound->process(Media::Cmd::START);
        ASSERT_TRUE(SoundRig::eventually([&] { return rig.recorder->has(Status::FINISH) && !sound->hasWorker(); }));
        EXPECT_EQ(rig.recorder->seen(), (Statuses{Status::FINISH}));
        EXPECT_EQ(rig.mixer->inputCount(), 0u);
        EXPECT_FALSE(sound->isFinished());
    }
    EXPECT_TRUE(contains(log.lines(), "UnsupportedAudioFileException"));
}

// A playback consumes the resource's stream: a second START finds nothing to play until rewind fetched the file
// again from the resource source.
TEST_F(OGGSoundThreads, SecondStartNeedsRewind)
{
    auto source = std::make_shared<lumo::test::MemoryDataManager>();
    source->add("music/level.ogg", SoundFiles::text(file));
    DataManager::Init(source);
    auto sound = std::make_shared<OGGSound>(source->getResource("music/level.ogg"), rig.recorder);
    sound->process(Media::Cmd::START);
    ASSERT_TRUE(rig.pumpUntil([&] { return finished() && !sound->hasWorker(); }));

    sound->process(Media::Cmd::START);
    ASSERT_TRUE(SoundRig::eventually([&] { return rig.recorder->seen().size() == 3 && !sound->hasWorker(); }));
    EXPECT_EQ(rig.recorder->seen().back(), Status::FINISH) << "no START for an exhausted stream";

    sound->rewind(); // not playing: queues STOP only
    sound->update();
    const std::size_t heardBefore = rig.soundingCount(LOUD);
    sound->process(Media::Cmd::START);
    ASSERT_TRUE(rig.pumpUntil([&] { return rig.recorder->seen().size() == 6 && !sound->hasWorker(); }));
    EXPECT_EQ(rig.recorder->seen(),
              (Statuses{Status::START, Status::FINISH, Status::FINISH, Status::UPDATE, Status::START, Status::FINISH}));
    EXPECT_NEAR(static_cast<double>(rig.soundingCount(LOUD) - heardBefore), FRAMES, FRAMES * 0.05);
}

TEST_F(OGGSoundThreads, StopInTheMiddleIsNoEnd)
{
    auto sound = std::make_shared<OGGSound>(resourceOf(file), rig.recorder);
    sound->process(Media::Cmd::START);
    ASSERT_TRUE(rig.pumpUntil([&] { return rig.soundingCount(LOUD) > FRAMES / 4; }));
    sound->process(Media::Cmd::STOP);
    ASSERT_TRUE(SoundRig::eventually([&] { return finished() && !sound->hasWorker(); }));
    EXPECT_FALSE(sound->isFinished());
    EXPECT_LT(rig.soundingCount(LOUD), FRAMES / 2);
}

// The streamed variant plays on a line of its own: nothing goes to the pool, and the line leaves the mixer when
// playing ends.
TEST_F(OGGSoundThreads, StreamedSoundPlaysOnItsOwnLine)
{
    auto sound = std::make_shared<OGGStreamSound>(resourceOf(file), rig.recorder);
    sound->process(Media::Cmd::START);
    ASSERT_TRUE(rig.pumpUntil([&] { return sound->line() != nullptr; }));
    EXPECT_GT(sound->line()->getBufferSize(), 4096) << "a line of its own, not a pooled one";
    ASSERT_TRUE(rig.pumpUntil([&] { return finished() && !sound->hasWorker(); }));
    LineManager::Pool::Settle();
    EXPECT_TRUE(LineManager::Pool::pooled().empty());
    EXPECT_EQ(rig.mixer->inputCount(), 0u);
    EXPECT_TRUE(sound->isFinished());
    EXPECT_NEAR(static_cast<double>(rig.soundingCount(LOUD)), FRAMES, FRAMES * 0.05);
}

// STOP closes the streamed sound's line, which ends its playing at once. The playing consumed the file's stream:
// rewind puts it back to its start, and the next START plays the whole file.
TEST_F(OGGSoundThreads, StreamedSoundStopClosesItsLineAndRewindGoesBack)
{
    const std::size_t frames = 4 * FRAMES; // more than the line holds: STOP comes while the file is being read
    auto sound = std::make_shared<OGGStreamSound>(resourceOf(SoundFiles::oggLevel(0.5f, frames)), rig.recorder);
    sound->process(Media::Cmd::START);
    ASSERT_TRUE(rig.pumpUntil([&] { return rig.soundingCount(LOUD) > FRAMES; }));
    const auto line = sound->line();
    sound->process(Media::Cmd::STOP);
    EXPECT_FALSE(line->isOpen());
    ASSERT_TRUE(SoundRig::eventually([&] { return finished() && !sound->hasWorker(); }));
    EXPECT_FALSE(sound->isFinished());
    EXPECT_TRUE(contains(log.lines(), "interrupted"));

    sound->rewind();
    const std::size_t heardBefore = rig.soundingCount(LOUD);
    sound->process(Media::Cmd::START);
    ASSERT_TRUE(rig.pumpUntil([&] { return rig.recorder->seen().size() == 4 && !sound->hasWorker(); }));
    EXPECT_EQ(rig.recorder->seen(), (Statuses{Status::START, Status::FINISH, Status::START, Status::FINISH}));
    EXPECT_NEAR(static_cast<double>(rig.soundingCount(LOUD) - heardBefore), frames, frames * 0.05);
}
