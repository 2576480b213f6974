#include "lumo/se/media/OGGVideo.h"

#include "ManualOutput.h"
#include "lumo/media/IMediaListener.h"
#include "lumo/se/media/LineManager.h"
#include "lumo/se/media/Mixer.h"
#include "lumo/se/media/OutputLine.h"
#include "lumo/se/media/vogg/ImageBuffer.h"
#include "lumo/test/LogCapture.h"
#include "lumo/test/RecordingRender.h"
#include "lumo/writers/OggClip.h"
#include "vogg/VideoFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using lumo::media::IMediaListener;
using lumo::media::Media;
using lumo::se::media::LineManager;
using lumo::se::media::Mixer;
using lumo::se::media::OGGVideo;
using lumo::test::video::FakeClock;
using lumo::test::video::resourceOf;
using lumo::writers::OggClip;

namespace {

class Statuses : public IMediaListener {
public:
    void update(const std::shared_ptr<Media>&, std::int32_t status) override
    {
        std::lock_guard guard(lock);
        seen.push_back(status);
    }
    std::vector<std::int32_t> all() const
    {
        std::lock_guard guard(lock);
        return seen;
    }

private:
    mutable std::mutex lock;
    std::vector<std::int32_t> seen;
};

template <class Condition>
bool eventually(Condition condition, std::chrono::seconds limit = std::chrono::seconds(30))
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

std::size_t count(const lumo::test::LogCapture& log, const std::string& text)
{
    std::size_t n = 0;
    for (const auto& line : log.lines())
        n += line.find(text) != std::string::npos;
    return n;
}

TEST(OGGVideo, ClockTextShowsItsFlags)
{
    OGGVideo::Sync sync;
    sync.time = 120;
    sync.wait = 15;
    sync.next = 160;
    sync.avgtime = 25;
    EXPECT_EQ(sync.toString(), "T:120 W:15 Nxt:160 Avg:25");
    sync.empty = true;
    sync.feed = true;
    EXPECT_EQ(sync.toString(), "T:120 W:15 Nxt:160 Avg:25 EMPTY FEED");
}

TEST(OGGVideo, AVideoNeitherLoopsNorRewindsAndIsTaggedAsASound)
{
    auto listener = std::make_shared<Statuses>();
    auto video = std::make_shared<OGGVideo>(resourceOf({}), listener);
    EXPECT_EQ(video->getTag(), Media::Type::VIDEO | Media::Type::SOUND);
    video->loop(3);
    EXPECT_EQ(video->loops(), 1);
    EXPECT_FALSE(video->isPlaying());
    EXPECT_FALSE(video->isFinished());
    EXPECT_EQ(video->getWidth(), 0);
    lumo::test::RecordingRender render;
    video->draw(render, 10, 20);
    EXPECT_TRUE(render.log().empty()) << "nothing to draw before the first picture";
    EXPECT_FALSE(video->process(99));
}

class OGGVideoThreads : public lumo::test::ManualOutput {
protected:
    std::shared_ptr<OGGVideo> videoOf(const std::vector<std::uint8_t>& file, std::shared_ptr<FakeClock> clock)
    {
        auto video = std::make_shared<OGGVideo>(resourceOf(file), listener);
        video->setClock(std::move(clock));
        return video;
    }

    // Starts the video and waits for its end; false when it does not end.
    bool playThrough(const std::shared_ptr<OGGVideo>& video)
    {
        if (!video->start())
            return false;
        video->update();
        return eventually([&] { return !video->hasWorker(); });
    }

    std::shared_ptr<Statuses> listener = std::make_shared<Statuses>();
};

struct EndCase {
    const char* what;
    std::vector<std::uint8_t> file;
    std::int64_t pictures; // -1: some, not all
    std::size_t corrupted;
    std::size_t errors; // error lines that name the file
};

// Every kind of file ends and reports its end; damage is logged once per damaged stretch, and a file without a
// stream we can play is one error that names it.
TEST_F(OGGVideoThreads, EveryFileEndsAndReportsIt)
{
    OggClip::Settings plain;
    plain.frames = 30;
    plain.audio = false;
    OggClip::Settings withForeign = plain;
    withForeign.foreignStream = true;
    withForeign.audio = true;
    OggClip::Settings perPage = plain;
    perPage.framePerPage = true;
    perPage.frames = 60;
    const auto clip = OggClip::encode(perPage);
    const EndCase cases[] = {
        {"video only", OggClip::encode(plain), 30, 0, 0},
        {"a soundtrack and a foreign stream", OggClip::encode(withForeign), 30, 0, 0},
        {"streams of a foreign codec only", OggClip::foreignOnly(), 0, 0, 1},
        {"a soundtrack whose header fails", OggClip::streamOf(7, {{1, 'v', 'o', 'r', 'b', 'i', 's', 0xEE}, {3}}), 0, 0,
         1},
        {"no Ogg data at all", std::vector<std::uint8_t>(20000, 0x41), 0, 1, 1},
        {"empty", {}, 0, 0, 1},
        {"two damaged stretches", OggClip::damaged(clip, {0.4, 0.7}, 300), -1, 2, 0},
        {"truncated", OggClip::truncated(clip, 0.6), -1, 0, 0},
    };
    for (const auto& c : cases) {
        lumo::test::LogCapture log;
        auto video = videoOf(c.file, std::make_shared<FakeClock>());
        ASSERT_TRUE(playThrough(video)) << c.what << " never ended";
        EXPECT_TRUE(video->isFinished()) << c.what;
        EXPECT_FALSE(video->isPlaying()) << c.what;
        const std::int64_t pictures = video->image()->frames();
        if (c.pictures >= 0)
            EXPECT_EQ(pictures, c.pictures) << c.what;
        else
            EXPECT_TRUE(pictures > 10 && pictures < 60) << c.what << ": " << pictures;
        EXPECT_EQ(count(log, "corrupted page"), c.corrupted) << c.what;
        EXPECT_EQ(count(log, "[E]"), c.errors) << c.what;
        EXPECT_EQ(count(log, "RuntimeException : video/clip.ogv: "), c.errors) << c.what;
        EXPECT_EQ(count(log, "SKIP#"), 0u) << c.what << ": a fake clock never runs late";
        EXPECT_EQ(count(log, "done & stopped"), 1u) << c.what;
        EXPECT_EQ(video->getWidth(), 0) << c.what << ": the frame image is released with the streams";
    }
    const auto statuses = listener->all();
    EXPECT_EQ(std::count(statuses.begin(), statuses.end(), IMediaListener::Status::START), 8);
    EXPECT_EQ(std::count(statuses.begin(), statuses.end(), IMediaListener::Status::FINISH), 8);
}

// While paused the media clock stands still, so five seconds of pause make no picture late.
TEST_F(OGGVideoThreads, PauseOfFiveSecondsDropsNoPicture)
{
    lumo::test::LogCapture log;
    OggClip::Settings settings;
    settings.width = 320; // large enough that the pause comes while the file is still being read
    settings.height = 240;
    settings.frames = 50;
    settings.grain = 20; // one key frame, then inter frames: a late picture would be dropped
    settings.audio = false;
    auto clock = std::make_shared<lumo::test::video::StepClock>();
    auto video = std::make_shared<OGGVideo>(resourceOf(OggClip::encode(settings)), listener);
    video->setClock(clock);
    ASSERT_TRUE(video->start());
    video->update();
    const std::int64_t start = clock->now();
    ASSERT_TRUE(clock->runTo(start + 400));
    ASSERT_TRUE(clock->settle()); // every picture due by 400 ms is shown before the count is read
    const std::int64_t shown = video->image()->frames();
    EXPECT_GE(shown, 8);
    EXPECT_LE(shown, 11);
    ASSERT_TRUE(video->pause());
    video->update();
    ASSERT_TRUE(clock->runTo(start + 5400));
    EXPECT_EQ(video->image()->frames(), shown) << "no picture while paused";
    EXPECT_EQ(count(log, "feed done"), 0u) << "paused while reading";
    ASSERT_TRUE(video->resume());
    video->update();
    clock->letGo();
    ASSERT_TRUE(eventually([&] { return !video->hasWorker(); }));
    EXPECT_EQ(video->image()->frames(), 50);
    EXPECT_EQ(count(log, "SKIP#"), 0u);
}

// A soundtrack that gets no output line (the mixer has no room) takes no more of the file than the pictures
// need: the video runs on its own clock, reading as it goes, and shows every picture.
TEST_F(OGGVideoThreads, SoundtrackWithoutALineReadsNoFurtherThanThePictures)
{
    lumo::test::LogCapture log;
    const auto format = lumo::se::media::AudioFormat::pcm(44100.0f, 16, 2, false);
    std::vector<std::shared_ptr<lumo::se::media::OutputLine>> filling;
    for (std::size_t i = 0; i < Mixer::MAX_INPUTS; ++i) {
        filling.push_back(mixer->getLine(lumo::se::media::LineInfo(format)));
        filling.back()->open(format, 64);
    }
    OggClip::Settings settings;
    settings.frames = 250; // ten seconds of pictures and sound
    auto clock = std::make_shared<lumo::test::video::StepClock>();
    auto video = std::make_shared<OGGVideo>(resourceOf(OggClip::encode(settings)), listener);
    video->setClock(clock);
    ASSERT_TRUE(video->start());
    video->update();
    const std::int64_t start = clock->now();
    ASSERT_TRUE(clock->runTo(start + 400));
    EXPECT_EQ(count(log, "feed done"), 0u) << "the whole file was read ahead";
    const std::int64_t shown = video->image()->frames();
    EXPECT_GE(shown, 8);
    EXPECT_LE(shown, 11);
    clock->letGo();
    ASSERT_TRUE(eventually([&] { return !video->hasWorker(); }));
    EXPECT_EQ(video->image()->frames(), 250);
    EXPECT_EQ(count(log, "LineUnavailableException"), 1u);
    for (auto& line : filling)
        line->close();
}

TEST_F(OGGVideoThreads, StartWhilePlayingAndStopDuringTheFeeding)
{
    lumo::test::LogCapture log;
    OggClip::Settings settings;
    settings.frames = 250; // ten seconds on the system clock: the stop comes long before the end
    settings.audio = false;
    auto video = std::make_shared<OGGVideo>(resourceOf(OggClip::encode(settings)), listener);
    ASSERT_TRUE(video->process(Media::Cmd::START));
    EXPECT_FALSE(video->process(Media::Cmd::START)) << "one worker per playback";
    ASSERT_TRUE(eventually([&] { return video->image()->frames() >= 2; }));
    EXPECT_GT(video->getWidth(), 0);
    EXPECT_TRUE(video->process(Media::Cmd::STOP));
    ASSERT_TRUE(eventually([&] { return !video->hasWorker(); }));
    EXPECT_TRUE(video->isFinished());
    EXPECT_LT(video->image()->frames(), 250);
    EXPECT_EQ(count(log, "feed done T="), 1u);
    EXPECT_EQ(count(log, "play done"), 1u);
    EXPECT_EQ(count(log, "done & stopped"), 1u);
    EXPECT_EQ(count(log, "released"), 1u);
    EXPECT_EQ(listener->all(),
              (std::vector<std::int32_t>{IMediaListener::Status::START, IMediaListener::Status::FINISH}));
    // A second start reads on from where the first stopped: the byte stream is consumed once.
    ASSERT_TRUE(video->process(Media::Cmd::START));
    ASSERT_TRUE(eventually([&] { return !video->hasWorker(); }));
}

// A release from the thread that runs the commands while the worker plays stops the playback; the worker, which
// owns the streams while it plays, releases them once, on its way out.
TEST_F(OGGVideoThreads, ReleaseWhilePlayingLeavesTheStreamsToTheWorker)
{
    lumo::test::LogCapture log;
    OggClip::Settings settings;
    settings.frames = 250;
    auto video = std::make_shared<OGGVideo>(resourceOf(OggClip::encode(settings)), listener);
    ASSERT_TRUE(video->process(Media::Cmd::START));
    ASSERT_TRUE(eventually([&] { return video->image()->frames() >= 2; }));
    video->release();
    ASSERT_TRUE(eventually([&] { return !video->hasWorker(); }));
    EXPECT_TRUE(video->isFinished());
    EXPECT_EQ(count(log, "released"), 1u);
    EXPECT_EQ(video->getWidth(), 0);
}

// With the mixer pumped by hand, every picture is shown within one frame of the sound's position at that moment.
// The worker's wall clock moves only as far as the sound has played, so the test does not depend on how fast
// this machine is.
TEST_F(OGGVideoThreads, PicturesFollowTheSoundtrack)
{
    OggClip::Settings settings;
    settings.frames = 75; // three seconds
    auto video = std::make_shared<OGGVideo>(resourceOf(OggClip::encode(settings)), listener);
    auto clock = std::make_shared<lumo::test::video::StepClock>();
    video->setClock(clock);
    struct Shown {
        std::int64_t picture, sound;
    };
    std::mutex lock;
    std::vector<Shown> shown;
    video->image()->setFrameListener([&](std::int64_t time) {
        const std::int64_t sound = video->getKeyTime();
        std::lock_guard guard(lock);
        shown.push_back({time, sound});
    });
    ASSERT_TRUE(video->process(Media::Cmd::START));
    // The device plays blocks of 5 ms; the wall clock follows the sound once it plays.
    const std::size_t block = static_cast<std::size_t>(mixer->rate() / 200);
    std::vector<float> out(2 * block);
    std::int64_t lastKey = -1;
    ASSERT_TRUE(eventually(
        [&] {
            mixer->pump(out.data(), block);
            const std::int64_t key = video->getKeyTime();
            const std::int64_t step = key > 0 && lastKey > 0 ? key - lastKey : 5;
            if (key > 0)
                lastKey = key;
            if (step > 0)
                clock->runTo(clock->now() + step, std::chrono::milliseconds(50));
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(1)); // the sound's worker fills its line
            return !video->hasWorker();
        },
        std::chrono::seconds(120)));
    video->image()->setFrameListener(nullptr);
    std::lock_guard guard(lock);
    std::size_t timed = 0;
    for (const auto& s : shown) {
        if (s.sound <= 0)
            continue; // before the sound has started, the wall clock leads
        ++timed;
        EXPECT_LE(std::abs(s.picture - s.sound), 40) << "picture at " << s.picture << " ms, sound at " << s.sound;
    }
    EXPECT_GT(timed, 60u) << "pictures shown while the sound played";
}

} // namespace
