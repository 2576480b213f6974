/*
 * Tests a MIDI sound on a synthesizer that the tests render themselves. Outside the threaded test,
 * playing time advances just by the frames a test pumps, so positions can be compared to the
 * microsecond. Commands take two routes: start() queues one for the next update() to run, while
 * process() carries it out at once. The end of a sound is reported on another thread, so the
 * listeners guard their records with a lock and the tests wait for the report. The last two tests
 * add a renderer thread beside the commands and a player that moves its playlist on.
 */
#include "lumo/se/media/MIDISound.h"

#include "lumo/se/media/midi/MIDIExceptions.h"
#include "lumo/se/media/midi/MIDIFileReader.h"
#include "lumo/se/media/midi/Receiver.h"
#include "lumo/se/media/midi/Sequencer.h"

#include "lumo/core/Exceptions.h"
#include "lumo/engine/MediaPlayer.h"
#include "lumo/test/LogCapture.h"
#include "lumo/writers/MIDIBytes.h"

#include "midi/Rendering.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

using lumo::media::IMediaListener;
using lumo::media::Media;
using lumo::se::media::MIDISound;
using lumo::se::media::midi::InvalidMIDIDataException;
using lumo::se::media::midi::MIDIFileReader;
using lumo::se::media::midi::MIDIUnavailableException;
using lumo::se::media::midi::Receiver;
using lumo::se::media::midi::Sequencer;
using lumo::se::media::midi::ShortMessage;
using lumo::test::LogCapture;
using lumo::test::Rendering;
using lumo::writers::MIDIBytes;

namespace {

// The playing time of organFile(); it has to change together with the tempo track there.
constexpr std::int64_t lengthMicros = 1250000;

// The tempo-change file (1,250,000 microseconds) with an organ note struck every 24 ticks up to the end, so
// that it sounds from wherever it starts.
std::vector<std::uint8_t> organFile()
{
    MIDIBytes file(1, 96);
    // The times are ticks since the previous event, with 96 to a quarter note. 192 ticks are two
    // quarters of 500,000 microseconds, or 1,000,000; after the tempo change the last 96 ticks are
    // one quarter of 250,000, which gives 1,250,000 in all.
    file.track().tempo(0, 500000).tempo(192, 250000).endOfTrack(96);
    file.track().program(0, 0, 19);
    // Twelve notes of 24 ticks make 288, the same as the 192 + 96 of the tempo track, so both
    // tracks end together. Each strike falls on the tick where the note before is let go. A note
    // lasts 125,000 microseconds at the first tempo, so a pumped quarter second there holds two of
    // them.
    for (int i = 0; i < 12; ++i)
        file.noteOn(0, 0, 60, 110).noteOff(24, 0, 60);
    file.endOfTrack(0);
    return file.bytes();
}

// Keeps the messages in the order they were sent, so that a test can compare the whole sequence
// and not just look for one of them.
class RecordingReceiver : public Receiver {
public:
    void send(const ShortMessage& message) override { messages.push_back(message); }
    std::vector<ShortMessage> messages;
};

// The statuses a medium reports, with the thread of each.
class RecordingListener : public IMediaListener {
public:
    void update(const std::shared_ptr<Media>&, std::int32_t status) override
    {
        // Reports can come from the synthesizer's event thread while the test reads. One lock
        // covers both vectors, so the entries at the same index belong to the same report.
        std::lock_guard held(lock);
        statuses.push_back(status);
        threads.push_back(std::this_thread::get_id());
        told.notify_all();
    }

    // Returns false when no FINISH came within ten seconds. The condition is checked before the
    // first wait, so a FINISH reported before this call is not missed.
    bool waitForFinish()
    {
        std::unique_lock held(lock);
        return told.wait_for(held, std::chrono::seconds(10), [&] {
            return std::find(statuses.begin(), statuses.end(), Status::FINISH) != statuses.end();
        });
    }

    // Returns a copy, which the caller can read without the lock. Calling it while holding the
    // lock would deadlock, since the mutex is not recursive.
    std::vector<std::int32_t> reported()
    {
        std::lock_guard held(lock);
        return statuses;
    }

    std::mutex lock;
    std::condition_variable told;
    std::vector<std::int32_t> statuses;
    std::vector<std::thread::id> threads;
};

class MIDISoundTest : public ::testing::Test {
protected:
    MIDISoundTest()
        : listener(std::make_shared<RecordingListener>()),
          sound(MIDISound::create(organFile(), rendering.synthesizer, listener, "music/theme.mid"))
    {}

    // Runs the queued commands, as the player's frame update does.
    void update() { sound->update(); }

    // The order matters: the sound is built from the two members above it, and it is destroyed
    // before them.
    Rendering rendering;
    std::shared_ptr<RecordingListener> listener;
    std::shared_ptr<MIDISound> sound;
};

} // namespace

TEST_F(MIDISoundTest, IsBuiltStoppedAtTheStartWithItsLength)
{
    EXPECT_EQ(sound->getSrc(), "music/theme.mid");
    ASSERT_TRUE(sound->sequencer());
    EXPECT_TRUE(sound->sequencer()->isOpen());
    EXPECT_EQ(sound->sequencer()->getMicrosecondLength(), lengthMicros);
    EXPECT_FALSE(sound->isPlaying());
    // The two questions differ for a sound that has not played yet: finished() is already true,
    // while isFinished() becomes true only once the end of the file was reached.
    EXPECT_TRUE(sound->finished());
    EXPECT_FALSE(sound->isFinished());
}

TEST(MIDISound, DamagedOrMissingPartsFailWhenTheSoundIsMade)
{
    Rendering rendering;
    auto damaged = organFile();
    // Cuts into the end-of-track event that closes the file, so the last track is shorter than its
    // header says.
    damaged.resize(damaged.size() - 3);
    EXPECT_THROW(MIDISound::create(damaged, rendering.synthesizer, {}, "x.mid"), InvalidMIDIDataException);
    // A RIFF header where a MIDI file has to begin with MThd.
    const std::vector<std::uint8_t> text = {'R', 'I', 'F', 'F', 0, 0, 0, 0};
    EXPECT_THROW(MIDISound::create(text, rendering.synthesizer, {}, "x.mid"), InvalidMIDIDataException);
    EXPECT_THROW(MIDISound::create(organFile(), nullptr, {}, "x.mid"), MIDIUnavailableException);
}

TEST_F(MIDISoundTest, PlaysOnceToTheEndAndReportsFinishFromAnotherThread)
{
    LogCapture log;
    // The request to loop without end is expected to leave the count at 1, so the sound still ends
    // after one pass.
    sound->loop(-1);
    EXPECT_EQ(sound->loops(), 1);
    EXPECT_TRUE(sound->start());
    // start() has only queued the command; without this update the sound would not play.
    update();
    EXPECT_TRUE(sound->isPlaying());
    EXPECT_GT(Rendering::rms(rendering.pump(Rendering::RATE / 4)), 1e-3);

    // A quarter second is already played, so another full length is sure to pass the end.
    rendering.pump(static_cast<std::size_t>(Rendering::framesOf(lengthMicros)));
    ASSERT_TRUE(listener->waitForFinish());
    EXPECT_FALSE(sound->isPlaying());
    EXPECT_TRUE(sound->isFinished());
    // Held because the vectors are read directly below; reported() would take the same lock again.
    std::lock_guard held(listener->lock);
    // -1 for the queued START, then 1 at the end: never 0, since a MIDI sound has no worker.
    EXPECT_EQ(listener->statuses, (std::vector<std::int32_t>{-1, 1}));
    EXPECT_NE(listener->threads.back(), std::this_thread::get_id());
    EXPECT_NE(log.text().find("MIDISound : finished"), std::string::npos);
}

TEST_F(MIDISoundTest, PauseKeepsPlayingStopSilencesAndStartPlaysOn)
{
    // Run directly and not queued, so the listener gets no -1 report and its list can be checked
    // for emptiness at the end.
    sound->process(Media::Cmd::START);
    rendering.pump(Rendering::RATE / 4);

    EXPECT_TRUE(sound->process(Media::Cmd::PAUSE));
    EXPECT_TRUE(sound->paused());
    EXPECT_TRUE(sound->isPlaying());
    // A paused sound goes on sounding and its position moves on: this quarter second is the second
    // half of the 500,000 microseconds found after STOP.
    EXPECT_GT(Rendering::rms(rendering.pump(Rendering::RATE / 4)), 1e-3);
    EXPECT_TRUE(sound->process(Media::Cmd::RESUME));
    EXPECT_FALSE(sound->paused());

    EXPECT_TRUE(sound->process(Media::Cmd::STOP));
    EXPECT_FALSE(sound->isPlaying());
    const std::int64_t stoppedAt = sound->sequencer()->getMicrosecondPosition();
    EXPECT_EQ(stoppedAt, 500000);
    // Gives the last note a second to fade; only then is the output measured for silence.
    rendering.pump(Rendering::RATE);
    EXPECT_LT(Rendering::rms(rendering.pump(Rendering::RATE / 10)), 1e-4);
    EXPECT_EQ(sound->sequencer()->getMicrosecondPosition(), stoppedAt);
    EXPECT_FALSE(sound->isFinished());
    EXPECT_TRUE(sound->process(Media::Cmd::STOP)); // stopping a stopped sound is understood too

    sound->process(Media::Cmd::START);
    // START goes on from where STOP left off and not from the beginning: 500,000 plus this quarter
    // second is 750,000.
    EXPECT_GT(Rendering::rms(rendering.pump(Rendering::RATE / 4)), 1e-3);
    EXPECT_EQ(sound->sequencer()->getMicrosecondPosition(), 750000);
    // No FINISH for a STOP.
    EXPECT_TRUE(listener->reported().empty());
    // A command with an unknown number is refused with false.
    EXPECT_FALSE(sound->process(std::make_shared<const Media::Cmd::Command>(7, std::nullopt)));
}

TEST_F(MIDISoundTest, AnyPositionMovesToTheStart)
{
    for (const std::int64_t position : {std::int64_t{5000}, std::int64_t{0}, std::int64_t{-3}}) {
        // Moves away from the start each time, or a setPos() that did nothing would pass as well.
        sound->sequencer()->setMicrosecondPosition(700000);
        sound->setPos(position);
        EXPECT_EQ(sound->sequencer()->getMicrosecondPosition(), 0) << position;
    }
    sound->sequencer()->setMicrosecondPosition(700000);
    sound->rewind();
    EXPECT_EQ(sound->sequencer()->getMicrosecondPosition(), 0);
}

TEST_F(MIDISoundTest, MuteSilencesEveryTrackAndUnmuteBringsThemBack)
{
    sound->setMute(true);
    // Track 0 holds the tempos and track 1 the notes; both have to be muted.
    for (std::int32_t track = 0; track < 2; ++track)
        EXPECT_TRUE(sound->sequencer()->getTrackMute(track));
    sound->process(Media::Cmd::START);
    EXPECT_LT(Rendering::rms(rendering.pump(Rendering::RATE / 4)), 1e-6);

    sound->setMute(false);
    // The sequencer ran on while muted, and new notes are struck within this quarter second.
    EXPECT_GT(Rendering::rms(rendering.pump(Rendering::RATE / 4)), 1e-3);
}

TEST(MIDISound, VolumeIsChannelVolumeOnAllSixteenChannels)
{
    struct Case {
        float volume;
        int value; // -1: refused and logged
    };
    // The values fit volume times 127, cut toward zero: 0.5 gives 63.5 and so 63, 0.7 gives 88.9
    // and so 88. That is why -0.005, or -0.635, still counts as 0, while -0.1 becomes -12 and 1.5
    // becomes 190, both outside 0 to 127.
    const Case cases[] = {{0.5f, 63}, {1.0f, 127}, {0.0f, 0}, {0.7f, 88}, {1.5f, -1}, {-0.005f, 0}, {-0.1f, -1}};
    Rendering rendering;
    for (const auto& c : cases) {
        // A new capture for each case, so that a refused volume has to log its own error.
        LogCapture log;
        auto receiver = std::make_shared<RecordingReceiver>();
        auto sequencer = std::make_shared<Sequencer>(rendering.synthesizer);
        MIDISound sound(sequencer, receiver, "x.mid");
        sound.setVolume(c.volume);
        if (c.value < 0) {
            // A refused volume reaches no channel at all.
            EXPECT_TRUE(receiver->messages.empty()) << c.volume;
            EXPECT_NE(log.text().find("[E] : MIDISound : InvalidMIDIDataException"), std::string::npos) << log.text();
            continue;
        }
        // One control change for controller 7 per channel, in channel order and with nothing else
        // between them.
        std::vector<ShortMessage> expected;
        for (int channel = 0; channel < 16; ++channel)
            expected.push_back(ShortMessage::create(0xB0, channel, 7, c.value));
        EXPECT_EQ(receiver->messages, expected) << c.volume;
    }
}

TEST_F(MIDISoundTest, VolumeReachesTheSynthesizer)
{
    // Set before START, and the file has no volume events of its own, so the silence has to last
    // through the start.
    sound->setVolume(0.0f);
    sound->process(Media::Cmd::START);
    EXPECT_LT(Rendering::rms(rendering.pump(Rendering::RATE / 4)), 1e-6);
    sound->setVolume(1.0f);
    EXPECT_GT(Rendering::rms(rendering.pump(Rendering::RATE / 4)), 1e-3);
}

TEST_F(MIDISoundTest, ControlsWithoutEffectAndGain)
{
    sound->setPan(0.0f);
    sound->setBalance(0.0f);
    sound->setPitch(2.0f);
    // Caught by hand because the message is checked as well as the type.
    try {
        sound->setGain(0.5f);
        FAIL() << "setGain is not supported";
    } catch (const lumo::core::UnsupportedOperationException& failure) {
        EXPECT_EQ(failure.getMessage(), std::optional<std::string>("Not supported yet."));
    }
}

TEST_F(MIDISoundTest, ReleaseClosesTheSequencerOnce)
{
    LogCapture log;
    // Keeps the sequencer alive past release(), which makes the sound drop its own reference.
    auto sequencer = sound->sequencer();
    sound->release();
    EXPECT_FALSE(sequencer->isOpen());
    EXPECT_FALSE(sound->sequencer());
    // After release START is refused, while STOP still succeeds, as it does on a sound that is
    // already stopped.
    EXPECT_FALSE(sound->process(Media::Cmd::START));
    EXPECT_TRUE(sound->process(Media::Cmd::STOP));
    sound->release();
    // The whole log is compared, so the second release() must not have logged anything.
    EXPECT_EQ(log.lines(), std::vector<std::string>{"[N] : MIDISound : released"});

    sound.reset();
    EXPECT_EQ(log.lines().back(), "[N] : MIDISound : finalize..");
}

TEST_F(MIDISoundTest, EndWithoutAListenerIsNotLogged)
{
    LogCapture log;
    sound->setListener({});
    // Calls the end-of-track handler directly, without playing. With a listener, reaching the end
    // logs a "finished" line.
    sound->meta(lumo::se::media::midi::MetaEventListener::END_OF_TRACK);
    EXPECT_TRUE(log.lines().empty());
}

namespace {

// The player's part at the end: it lets go of the sound when told it finished, so the sound may end its life
// on the thread that told it.
class ReleasingListener : public IMediaListener {
public:
    void update(const std::shared_ptr<Media>& medium, std::int32_t status) override
    {
        if (status != Status::FINISH)
            return;
        std::lock_guard held(lock);
        auto it = std::find(held_.begin(), held_.end(), medium);
        if (it != held_.end())
            held_.erase(it);
        // Counted under the lock and after the erase, so a waiter that sees the count also sees
        // the sound gone from the list.
        ++finishes;
        told.notify_all();
    }

    std::mutex lock;
    std::condition_variable told;
    std::vector<std::shared_ptr<Media>> held_;
    int finishes = 0;
};

} // namespace

// Sounds started, stopped, released and played to their end while another thread renders without a pause;
// the ones that reach their end are let go by their listener on the event thread (this suite also runs under
// ThreadSanitizer).
TEST(MIDISoundThreads, CommandsReleaseAndEndsWhileTheMixerRenders)
{
    Rendering rendering;
    auto listener = std::make_shared<ReleasingListener>();
    std::atomic<bool> done{false};
    std::thread renderer([&] {
        while (!done)
            rendering.block();
    });

    constexpr int rounds = 20;
    int toEnd = 0;
    for (int i = 0; i < rounds; ++i) {
        auto sound = MIDISound::create(organFile(), rendering.synthesizer, listener, "x.mid");
        sound->setVolume(0.5f);
        // Even rounds are cut short by release(); odd rounds run to their end, which makes ten
        // FINISH reports to wait for.
        if (i % 2 == 0) {
            sound->process(Media::Cmd::START);
            sound->process(Media::Cmd::PAUSE);
            sound->process(Media::Cmd::STOP);
            sound->release();
            continue;
        }
        ++toEnd;
        {
            // The sound has to be in the list before START. Its end may come at once, and a FINISH
            // that did not find it would leave it there for good.
            std::lock_guard held(listener->lock);
            listener->held_.push_back(sound);
        }
        // Starts 2,000 microseconds before the end, so that the end comes while later rounds issue
        // their commands.
        sound->sequencer()->setMicrosecondPosition(lengthMicros - 2000);
        sound->process(Media::Cmd::START);
    }
    {
        std::unique_lock held(listener->lock);
        // EXPECT and not ASSERT: returning from here would destroy a thread that is not joined,
        // which ends the program.
        EXPECT_TRUE(
            listener->told.wait_for(held, std::chrono::seconds(10), [&] { return listener->finishes >= toEnd; }));
        EXPECT_TRUE(listener->held_.empty());
    }
    done = true;
    renderer.join();
}

namespace {

// The engine's player with MIDI sounds made from generated files by name, and started when played, as the
// desktop player starts them.
class MIDIPlayer : public lumo::engine::MediaPlayer {
public:
    explicit MIDIPlayer(std::shared_ptr<lumo::se::media::midi::Synthesizer> synthesizer)
        : MediaPlayer(nullptr), synthesizer(std::move(synthesizer))
    {}

    std::shared_ptr<lumo::engine::MediaPlayer> getPlayer(const std::shared_ptr<lumo::engine::DataRes>&) override
    {
        return nullptr;
    }
    MediaRef getSound(const std::string& name) override
    {
        // Makes the player the listener of its own sounds, so that their FINISH reaches the
        // playlist. The player must be owned by a shared_ptr, or shared_from_this() throws.
        auto self = std::dynamic_pointer_cast<MIDIPlayer>(shared_from_this());
        return MIDISound::create(organFile(), synthesizer, self, name);
    }
    std::shared_ptr<lumo::media::Video> getVideo(const std::string&,
                                                 const std::shared_ptr<lumo::engine::DataRes>&) override
    {
        return nullptr;
    }
    void playTone(std::int32_t, std::int32_t) override {}

    using MediaPlayer::play;
    bool play(const MediaRef& medium, std::int32_t loops) override
    {
        // start() is called only if the base class accepted the medium. It queues START, which a
        // later update() of the player runs.
        return MediaPlayer::play(medium, loops) && medium->start();
    }

private:
    std::shared_ptr<lumo::se::media::midi::Synthesizer> synthesizer;
};

} // namespace

TEST(MIDISound, AnEndedTrackMovesThePlaylistToTheNextTrack)
{
    Rendering rendering;
    auto player = std::make_shared<MIDIPlayer>(rendering.synthesizer);
    player->addTrack("first.mid");
    player->addTrack("second.mid");
    player->playTrack(0);
    player->update(); // the frame runs START
    // This reference keeps the first sound alive after the playlist drops it, so that its state
    // can be checked at the end.
    const auto first = player->track();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->getSrc(), "first.mid");
    ASSERT_TRUE(first->isPlaying());

    // One block more than the length, so that the end is sure to be rendered.
    rendering.pump(static_cast<std::size_t>(Rendering::framesOf(lengthMicros)) + Rendering::BLOCK);
    EXPECT_TRUE(first->isFinished());
    // The FINISH report comes from the synthesizer's event thread; a frame after it moves the playlist on.
    bool moved = false;
    // Waits up to about ten seconds, in steps of 10 milliseconds, and stops at the first frame
    // that changes the track.
    for (int i = 0; i < 1000 && !moved; ++i) {
        moved = player->update();
        if (!moved)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(moved);
    player->update(); // the frame runs the next track's START
    const auto second = player->track();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->getSrc(), "second.mid");
    EXPECT_TRUE(second->isPlaying());
    EXPECT_FALSE(std::static_pointer_cast<MIDISound>(first)->sequencer()); // released when the list moved on
    lumo::engine::MediaPlayer::Reset();
}
