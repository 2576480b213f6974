#include "lumo/se/media/midi/Sequencer.h"

#include "lumo/se/media/midi/MIDIFileReader.h"
#include "lumo/se/media/midi/Sequence.h"
#include "lumo/se/media/midi/ShortMessage.h"
#include "lumo/se/media/midi/TempoMap.h"

#include "lumo/core/Exceptions.h"
#include "lumo/writers/MIDIBytes.h"

#include "Rendering.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

using lumo::se::media::midi::MetaEventListener;
using lumo::se::media::midi::MIDIFileReader;
using lumo::se::media::midi::Sequence;
using lumo::se::media::midi::Sequencer;
using lumo::se::media::midi::ShortMessage;
using lumo::se::media::midi::TempoMap;
using lumo::test::Rendering;
using lumo::writers::MIDIBytes;

namespace {

constexpr std::int64_t lengthMicros = 1250000;

// The tempo-change file with an organ chord held from the start to the end: track 1 holds note 60 on channel
// 0, track 2 note 67 on channel 1.
std::shared_ptr<const Sequence> organ()
{
    MIDIBytes file(1, 96);
    file.track().tempo(0, 500000).tempo(192, 250000).endOfTrack(96);
    file.track().program(0, 0, 19).noteOn(0, 0, 60, 110).noteOff(288, 0, 60).endOfTrack(0);
    file.track().program(0, 1, 19).noteOn(0, 1, 67, 110).noteOff(288, 1, 67).endOfTrack(0);
    return MIDIFileReader::read(file.bytes());
}

// One note-on of key 60 at micros on channel 0, released 100 ms later; the sequence ends 100 ms after that. Its
// ticks are microseconds (1000 a quarter at 1000 microseconds a quarter).
std::shared_ptr<const Sequence> noteAt(std::int64_t micros)
{
    TempoMap tempo = TempoMap::metrical(1000);
    tempo.setTempo(0, 1000);
    std::vector<Sequence::Event> events{{0, micros, 0, ShortMessage::NOTE_ON, 60, 110},
                                        {0, micros + 100000, 0, ShortMessage::NOTE_OFF, 60, 0}};
    return std::make_shared<Sequence>(tempo, 1, std::move(events), micros + 200000);
}

// The first frame of stereo frames that is not silent, or the frame count when none is.
std::int64_t firstSound(const std::vector<float>& out)
{
    std::size_t frame = 0;
    while (frame < out.size() / 2 && std::abs(out[2 * frame]) < 1e-6f && std::abs(out[2 * frame + 1]) < 1e-6f)
        ++frame;
    return static_cast<std::int64_t>(frame);
}

// Records the meta events it is told about and the thread that told it.
class EndListener : public MetaEventListener {
public:
    void meta(std::int32_t type) override
    {
        std::lock_guard held(lock);
        types.push_back(type);
        thread = std::this_thread::get_id();
        told.notify_all();
    }

    // Waits (at most a few seconds, a bound for a broken build rather than a timing) for count events.
    bool waitFor(std::size_t count)
    {
        std::unique_lock held(lock);
        return told.wait_for(held, std::chrono::seconds(10), [&] { return types.size() >= count; });
    }

    std::mutex lock;
    std::condition_variable told;
    std::vector<std::int32_t> types;
    std::thread::id thread;
};

class SequencerTest : public ::testing::Test {
protected:
    SequencerTest() : sequencer(std::make_shared<Sequencer>(rendering.synthesizer))
    {
        sequencer->open();
        sequencer->setSequence(organ());
    }

    // Pumps block by block until the sequencer stops; the frames pumped meanwhile.
    std::int64_t pumpUntilStopped()
    {
        const std::int64_t before = rendering.framesRendered();
        while (sequencer->isRunning() && rendering.framesRendered() - before < 10 * Rendering::RATE)
            rendering.block();
        return rendering.framesRendered() - before;
    }

    Rendering rendering;
    std::shared_ptr<Sequencer> sequencer;
};

} // namespace

TEST_F(SequencerTest, PositionAndLengthAreMicrosecondsOfRenderedFrames)
{
    EXPECT_EQ(sequencer->getMicrosecondLength(), lengthMicros);
    EXPECT_EQ(sequencer->getMicrosecondPosition(), 0);

    sequencer->start();
    rendering.pump(Rendering::RATE);
    EXPECT_EQ(sequencer->getMicrosecondPosition(), 1000000);
    rendering.pump(Rendering::RATE / 10);
    EXPECT_EQ(sequencer->getMicrosecondPosition(), 1100000);
    EXPECT_TRUE(sequencer->isRunning());
}

TEST_F(SequencerTest, StopKeepsThePositionAndStartPlaysOnFromIt)
{
    sequencer->start();
    rendering.pump(Rendering::RATE / 2);
    sequencer->stop();
    EXPECT_FALSE(sequencer->isRunning());
    EXPECT_EQ(sequencer->getMicrosecondPosition(), 500000);

    rendering.pump(10000);
    EXPECT_EQ(sequencer->getMicrosecondPosition(), 500000);

    sequencer->start();
    const std::int64_t rest = Rendering::framesOf(lengthMicros - 500000);
    const std::int64_t pumped = pumpUntilStopped();
    EXPECT_GE(pumped, rest);
    EXPECT_LT(pumped - static_cast<std::int64_t>(Rendering::BLOCK), rest);
    EXPECT_EQ(sequencer->getMicrosecondPosition(), lengthMicros);
}

TEST_F(SequencerTest, SetPositionIsClampedAndPlayingGoesOnFromThere)
{
    const std::pair<std::int64_t, std::int64_t> cases[] = {
        {600000, 600000}, {-5, 0}, {2000000, lengthMicros}, {lengthMicros, lengthMicros}, {1, 1}};
    for (const auto& [set, read] : cases) {
        sequencer->setMicrosecondPosition(set);
        EXPECT_EQ(sequencer->getMicrosecondPosition(), read) << set;
    }

    sequencer->setMicrosecondPosition(600000);
    sequencer->start();
    const std::int64_t rest = Rendering::framesOf(lengthMicros - 600000);
    const std::int64_t pumped = pumpUntilStopped();
    EXPECT_GE(pumped, rest);
    EXPECT_LT(pumped - static_cast<std::int64_t>(Rendering::BLOCK), rest);
}

TEST_F(SequencerTest, EndIsToldWithinTheBlockOfTheLengthFromAnotherThread)
{
    auto listener = std::make_shared<EndListener>();
    sequencer->addMetaEventListener(listener);
    sequencer->start();

    const std::int64_t pumped = pumpUntilStopped();
    const std::int64_t length = Rendering::framesOf(lengthMicros);
    EXPECT_GE(pumped, length);
    EXPECT_LT(pumped - static_cast<std::int64_t>(Rendering::BLOCK), length);
    ASSERT_TRUE(listener->waitFor(1));
    std::lock_guard held(listener->lock);
    EXPECT_EQ(listener->types, std::vector<std::int32_t>{MetaEventListener::END_OF_TRACK});
    EXPECT_NE(listener->thread, std::this_thread::get_id());
    EXPECT_EQ(sequencer->getMicrosecondPosition(), lengthMicros);
}

TEST_F(SequencerTest, AStartAtTheEndEndsAgainAndARemovedListenerIsNotTold)
{
    auto kept = std::make_shared<EndListener>();
    auto removed = std::make_shared<EndListener>();
    sequencer->addMetaEventListener(kept);
    sequencer->addMetaEventListener(removed);
    sequencer->setMicrosecondPosition(lengthMicros);
    sequencer->removeMetaEventListener(removed.get());

    sequencer->start();
    EXPECT_EQ(pumpUntilStopped(), static_cast<std::int64_t>(Rendering::BLOCK));
    ASSERT_TRUE(kept->waitFor(1));
    sequencer->start();
    pumpUntilStopped();
    ASSERT_TRUE(kept->waitFor(2));
    std::lock_guard held(removed->lock);
    EXPECT_TRUE(removed->types.empty());
}

TEST_F(SequencerTest, NotesSoundFromTheirFrameNeverBefore)
{
    MIDIBytes file(0, 96);
    file.track().program(0, 0, 19).noteOn(96, 0, 60, 110).noteOff(96, 0, 60).endOfTrack(0);
    sequencer->setSequence(MIDIFileReader::read(file.bytes()));
    sequencer->start();

    const auto out = rendering.pump(Rendering::RATE);
    std::size_t first = 0;
    while (first < out.size() / 2 && std::abs(out[2 * first]) < 1e-6f && std::abs(out[2 * first + 1]) < 1e-6f)
        ++first;
    const std::size_t due = Rendering::RATE / 2; // tick 96 at 500000 microseconds a quarter
    EXPECT_GE(first, due);
    EXPECT_LT(first, due + Rendering::BLOCK);
}

TEST_F(SequencerTest, MutedTracksAreSilentAndTheOthersSound)
{
    struct Case {
        const char* what;
        std::vector<std::int32_t> muted;
        bool sounds;
    };
    const Case cases[] = {
        {"nothing muted", {}, true},
        {"the tempo track muted", {0}, true},
        {"one note track muted", {1}, true},
        {"both note tracks muted", {1, 2}, false},
        {"every track muted", {0, 1, 2}, false},
    };
    for (const auto& c : cases) {
        Rendering own;
        Sequencer s(own.synthesizer);
        s.open();
        s.setSequence(organ());
        for (auto t : c.muted)
            s.setTrackMute(t, true);
        for (std::int32_t t = 0; t < 3; ++t)
            EXPECT_EQ(s.getTrackMute(t), std::find(c.muted.begin(), c.muted.end(), t) != c.muted.end()) << c.what;
        s.start();
        const double level = Rendering::rms(own.pump(Rendering::RATE / 4));
        if (c.sounds)
            EXPECT_GT(level, 1e-3) << c.what;
        else
            EXPECT_LT(level, 1e-6) << c.what; // FluidSynth's filters leave a trace far below hearing
    }
}

TEST_F(SequencerTest, MutingStoppingAndMovingReleaseTheHeldNotes)
{
    using Action = void (*)(Sequencer&);
    const std::pair<const char*, Action> cases[] = {
        {"mute", [](Sequencer& s) { s.setTrackMute(1, true), s.setTrackMute(2, true); }},
        {"stop", [](Sequencer& s) { s.stop(); }},
        {"close", [](Sequencer& s) { s.close(); }},
    };
    for (const auto& [what, act] : cases) {
        Rendering own;
        Sequencer s(own.synthesizer);
        s.open();
        s.setSequence(organ());
        s.start();
        const double playing = Rendering::rms(own.pump(Rendering::RATE / 4));
        act(s);
        own.pump(Rendering::RATE); // the release and the reverb die away
        const double after = Rendering::rms(own.pump(Rendering::RATE / 10));
        EXPECT_GT(playing, 1e-3) << what;
        EXPECT_LT(after, playing / 1000) << what;
    }
}

TEST_F(SequencerTest, StartNeedsAnOpenSequencerWithASequence)
{
    Sequencer closed(rendering.synthesizer);
    closed.setSequence(organ());
    EXPECT_THROW(closed.start(), lumo::core::IllegalStateException);

    Sequencer empty(rendering.synthesizer);
    empty.open();
    EXPECT_THROW(empty.start(), lumo::core::IllegalStateException);
    EXPECT_THROW(empty.setSequence(nullptr), lumo::core::IllegalArgumentException);
    EXPECT_FALSE(empty.getTrackMute(0));
}

// Commands from the test's thread while another thread renders without a pause: the end still comes, once per
// run to the end, and nothing races (this suite also runs under ThreadSanitizer).
TEST(SequencerThreads, CommandsWhileTheMixerRenders)
{
    Rendering rendering;
    auto listener = std::make_shared<EndListener>();
    auto sequencer = std::make_shared<Sequencer>(rendering.synthesizer);
    sequencer->open();
    sequencer->setSequence(organ());
    sequencer->addMetaEventListener(listener);

    std::atomic<bool> done{false};
    std::thread renderer([&] {
        while (!done)
            rendering.block();
    });
    for (int i = 0; i < 200; ++i) {
        sequencer->setMicrosecondPosition(i * 5000);
        sequencer->setTrackMute(1 + i % 2, i % 3 == 0);
        sequencer->start();
        (void)sequencer->getMicrosecondPosition();
        Sequencer other(rendering.synthesizer); // attached and detached while rendering goes on
        other.open();
        sequencer->stop();
    }
    std::size_t endsBefore = 0;
    {
        std::lock_guard held(listener->lock);
        endsBefore = listener->types.size();
    }
    sequencer->setMicrosecondPosition(lengthMicros - 1000);
    sequencer->start();
    EXPECT_TRUE(listener->waitFor(endsBefore + 1));
    // The renderer runs far faster than real time, so an earlier run may also have reached the end, and its end
    // may reach the listener only now: the last run is over when the sequencer stops by itself.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (sequencer->isRunning() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    done = true;
    renderer.join();
    EXPECT_FALSE(sequencer->isRunning());
    EXPECT_EQ(sequencer->getMicrosecondPosition(), lengthMicros);
}

// Each event is sent in the first frame at or after its time, frame ⌈t · rate / 10⁶⌉, and the note is compared
// with the same note sent by hand at that frame. FluidSynth takes a message at its next 64-frame step, so a frame
// too early shows when the frame is just past a step (the note sounds a step early) and a frame too late when it
// is on one.
TEST(Sequencer, EachEventPlaysInTheFirstFrameAtOrAfterItsTime)
{
    struct Case {
        std::int64_t micros;
        std::int64_t frame; // at 44100 frames a second
        const char* why;
    };
    const Case cases[] = {
        {0, 0, "at the start, on a step"},
        {14513, 641, "640.02: just past frame 640, a step"},
        {14535, 641, "640.99: just before frame 641"},
        {11610, 513, "512.001: just past the first mixer block, a step"},
        {640000, 28224, "28224 exactly, a step"},
    };
    for (const auto& c : cases) {
        Rendering played;
        Sequencer sequencer(played.synthesizer);
        sequencer.open();
        sequencer.setSequence(noteAt(c.micros));
        sequencer.start();
        const std::int64_t heard = firstSound(played.pump(static_cast<std::size_t>(c.frame) + 4096));

        Rendering byHand;
        byHand.pump(static_cast<std::size_t>(c.frame));
        byHand.synthesizer->send(ShortMessage{ShortMessage::NOTE_ON, 60, 110});
        const std::int64_t expected = c.frame + firstSound(byHand.pump(4096));

        EXPECT_GE(heard, c.frame) << c.why;
        EXPECT_EQ(heard, expected) << c.why;
        sequencer.close();
    }
}

TEST(Sequencer, PositionCountsFramesAtTheRateOfEachBlock)
{
    auto synthesizer = std::make_shared<lumo::se::media::midi::Synthesizer>(48000);
    Sequencer sequencer(synthesizer);
    sequencer.open();
    sequencer.setSequence(organ());
    sequencer.start();
    std::vector<float> out(2 * 24000);

    synthesizer->mix(out.data(), 22050, 44100); // a mixer at another rate than the synthesizer was made for
    EXPECT_EQ(sequencer.getMicrosecondPosition(), 500000);
    synthesizer->mix(out.data(), 24000, 48000);
    EXPECT_EQ(sequencer.getMicrosecondPosition(), 1000000);
    sequencer.close();
}
