/*
 * Drives the desktop media player over in-memory resources, an in-memory preference store and a
 * mixer that moves only when a test pumps it. Playing takes two steps: play queues START on a
 * medium, and a later update of the player starts the medium's worker, so the playing tests run
 * updates and pumping in turn until a condition holds. Finish events need one step more, since
 * they wait in the event queue until it is dispatched. The installed player, its settings and the
 * count of registered media are static, so the fixture tears them down after each test. A derived
 * fixture adds the Initialize call for the tests in which media sound.
 */
#include "lumo/se/engine/MediaPlayer.h"

#include "lumo/core/EventHandler.h"
#include "lumo/core/Exceptions.h"
#include "lumo/engine/DataRes.h"
#include "lumo/engine/MixingDesk.h"
#include "lumo/engine/Storage.h"
#include "lumo/event/Events.h"
#include "lumo/event/LUMOEvent.h"
#include "lumo/media/Video.h"
#include "lumo/se/media/LineSound.h"
#include "lumo/se/media/MIDISound.h"
#include "lumo/se/media/OGGSound.h"
#include "lumo/se/media/OGGVideo.h"
#include "lumo/se/media/PCMSound.h"
#include "lumo/se/media/RawSound.h"
#include "lumo/se/media/UnsupportedAudioFileException.h"
#include "lumo/se/media/midi/MIDIExceptions.h"
#include "lumo/test/FakeSound.h"
#include "lumo/test/LogCapture.h"
#include "lumo/test/MemoryDataManager.h"
#include "lumo/test/MemoryStorage.h"
#include "lumo/writers/MIDIBytes.h"
#include "lumo/writers/SoundFiles.h"
#include "lumo/xml/Attributes.h"

#include "lumo/se/media/SoundRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <thread>

using lumo::engine::DataManager;
using lumo::engine::DataRes;
using lumo::media::IMediaListener;
using lumo::media::Media;
using lumo::se::engine::MediaPlayer;
using lumo::test::FakeSound;
using lumo::test::SoundRig;
using lumo::writers::SoundFiles;

namespace {

using Status = IMediaListener::Status;
using Type = Media::Type;
using Repeat = lumo::engine::MediaPlayer::Repeat;

// One track with a single note. The times are counted from the event before: note 60 goes on at 0,
// goes off 96 later, and the track ends 0 after that.
std::vector<std::uint8_t> midiFile()
{
    lumo::writers::MIDIBytes file(0, 96);
    file.track().noteOn(0, 0, 60, 100).noteOff(96, 0, 60).endOfTrack(0);
    return file.bytes();
}

// Looks for part anywhere within a line, so a check need not spell out the level or the rest of
// the message. An empty log gives false.
bool contains(const std::vector<std::string>& lines, const std::string& part)
{
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(part) != l.npos; });
}

// The player whose playlist mode a test chooses.
class PlaylistPlayer : public MediaPlayer {
public:
    using MediaPlayer::MediaPlayer;
    // Writes the inherited field directly; nothing is restarted, so the tests choose the mode
    // before the first track starts.
    void setRepeat(std::int32_t mode) { repeat = mode; }
    // Counts from 0 and may stand one past the last track: after a list of three played in NONE it
    // is 3.
    std::int32_t current() const { return trackIndex; }
};

// Receives the finish events on whatever thread drains the event queue.
class Owner : public lumo::core::Object, public lumo::core::EventHandler {
public:
    // Both ways in end in process, so an event is recorded the same way whichever one the queue
    // calls.
    bool dispatch(const std::shared_ptr<lumo::event::Event>& event) override { return process(event); }
    bool process(const std::shared_ptr<lumo::event::Event>& event) override
    {
        // The id and the thread are added in pairs, so equal positions in the two lists belong to
        // one event. There is no lock: a test reads them once the worker has ended and it has
        // drained the queue itself.
        ids.push_back(event->getID());
        threads.push_back(std::this_thread::get_id());
        return true;
    }
    std::vector<std::int32_t> ids;
    std::vector<std::thread::id> threads;
};

// The desktop player installed over a hand-pumped mixer, with resources in memory and a profile store.
class DesktopPlayerThreads : public ::testing::Test {
protected:
    // The members declared below are already built when this body runs, so the stores can be
    // handed over here, before a test makes a player that looks things up in them.
    DesktopPlayerThreads()
    {
        DataManager::Init(source);
        lumo::engine::Storage::Init(storage);
        // The 3000 samples are all at the same non-zero level, so a beep heard whole adds exactly
        // 3000 to the rig's sounding count.
        source->add("sfx/beep.wav", SoundFiles::text(SoundFiles::wav16(std::vector<std::int16_t>(3000, 4000))));
        source->add("music/theme.ogg", SoundFiles::text(SoundFiles::oggLevel(0.3f, 3000)));
        source->add("music/THEME.OGG", SoundFiles::text(SoundFiles::oggLevel(0.3f, 3000)));
        source->add("music/song.mid", SoundFiles::text(midiFile()));
        source->add("music/song.midi", SoundFiles::text(midiFile()));
        source->add("music/SONG.MID", SoundFiles::text(midiFile()));
        source->add("music/broken.mid", "MThd but not really");
        source->add("video/intro.ogv", "not looked at");
        source->add("video/INTRO.OGG", "not looked at");
        source->add("video/clip.avi", "not looked at");
    }

    ~DesktopPlayerThreads() override
    {
        // Uninitialize goes first because it writes the preferences and stops what plays, for
        // which the storage must still be installed. The event queue is emptied last, so that a
        // finish event left over from this test cannot reach the next one.
        MediaPlayer::Uninitialize();
        lumo::engine::MediaPlayer::Reset();
        lumo::engine::Storage::Reset();
        DataManager::Reset();
        lumo::event::Events::getList().clear();
    }

    // The resources have no path of their own, so names are given in full, as in "sfx/beep.wav".
    // The player is not installed as the engine's; only Initialize does that.
    std::shared_ptr<MediaPlayer> newPlayer() { return std::make_shared<MediaPlayer>(std::make_shared<DataRes>()); }

    // Declared before the rig and therefore destroyed after it, so the capture is still in place
    // while the rig is taken down.
    lumo::test::LogCapture log;
    SoundRig rig;
    // Shared with the data manager, so a resource that a test adds later is found by players made
    // earlier.
    const std::shared_ptr<lumo::test::MemoryDataManager> source = std::make_shared<lumo::test::MemoryDataManager>();
    const std::shared_ptr<lumo::test::MemoryStorage> storage = std::make_shared<lumo::test::MemoryStorage>();
};

} // namespace

// The ending chooses the sound: ".mid" and ".midi" exactly, ".ogg" in any letter case, anything else goes to the
// audio-file readers, so a MIDI file named ".MID" is refused by them.
TEST_F(DesktopPlayerThreads, GetSoundChoosesBySuffix)
{
    enum class Made { PCM, OGG, MIDI, NONE };
    struct Case {
        const char* name;
        Made made;
    };
    const Case cases[] = {
        {"sfx/beep.wav", Made::PCM},       {"music/theme.ogg", Made::OGG},    {"music/THEME.OGG", Made::OGG},
        {"music/song.mid", Made::MIDI},    {"music/song.midi", Made::MIDI},   {"sfx/missing.wav", Made::NONE},
        {"music/missing.ogg", Made::NONE}, {"music/missing.mid", Made::NONE},
    };
    const auto player = newPlayer();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto sound = player->getSound(c.name);
        switch (c.made) {
        case Made::PCM:
            EXPECT_TRUE(std::dynamic_pointer_cast<lumo::se::media::PCMSound>(sound));
            break;
        case Made::OGG:
            EXPECT_TRUE(std::dynamic_pointer_cast<lumo::se::media::OGGSound>(sound));
            break;
        case Made::MIDI:
            EXPECT_TRUE(std::dynamic_pointer_cast<lumo::se::media::MIDISound>(sound));
            break;
        case Made::NONE:
            EXPECT_EQ(sound, nullptr);
            break;
        }
        if (sound) {
            EXPECT_EQ(sound->getTag(), 0) << "the caller tags it";
        }
    }
    // The same bytes as song.mid, so the refusal can come only from the letter case of the ending.
    EXPECT_EQ(player->getSound("music/SONG.MID"), nullptr);
    EXPECT_TRUE(contains(log.lines(), "UnsupportedAudioFileException"));
}

// A video is looked up first; ".ogg" and ".ogv" in any letter case make an Ogg video tagged as video and sound,
// other endings and missing resources give none.
TEST_F(DesktopPlayerThreads, GetVideoChoosesBySuffixAfterTheLookup)
{
    struct Case {
        const char* name;
        bool made;
    };
    const Case cases[] = {
        {"intro.ogv", true},
        {"INTRO.OGG", true},
        {"clip.avi", false},
        {"missing.ogv", false},
    };
    // The path is put before each name: "intro.ogv" is asked for as "video/intro.ogv".
    const auto resources = std::make_shared<DataRes>("video");
    const auto player = newPlayer();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto video = player->getVideo(c.name, resources);
        // Holds for clip.avi too, which gives no video: the lookup happens before the ending is
        // judged.
        EXPECT_TRUE(contains(source->requests(), std::string("video/") + c.name));
        EXPECT_EQ(static_cast<bool>(std::dynamic_pointer_cast<lumo::se::media::OGGVideo>(video)), c.made);
        if (video) {
            // With both bits set, a video also counts as something that sounds, and muting sounds
            // refuses such a medium.
            EXPECT_EQ(video->getTag(), lumo::media::Media::Type::VIDEO | lumo::media::Media::Type::SOUND);
        }
    }
}

// A player made for a screen searches the screen's paths, as they were when it was made.
TEST_F(DesktopPlayerThreads, GetPlayerCopiesTheSearchPaths)
{
    const auto screenResources = std::make_shared<DataRes>("sfx");
    const auto player = newPlayer()->getPlayer(screenResources);
    // The path is added after the player was made. theme.ogg lies under "music", so finding it
    // below would mean that the two still share one list of paths.
    screenResources->addPath("music");
    EXPECT_NE(player->getSound("beep.wav"), nullptr);
    EXPECT_EQ(player->getSound("theme.ogg"), nullptr);
    EXPECT_TRUE(std::dynamic_pointer_cast<MediaPlayer>(player));
}

// play answers whether it accepted the medium, not whether it has started. The fake sound keeps
// the loop count and the commands it was given, so both can be read back.
TEST_F(DesktopPlayerThreads, PlayRefusesWhatMayNotSoundAndSetsLoopsOnlyWhenTheyRepeat)
{
    const auto player = newPlayer();
    auto medium = [&](std::int32_t tag) {
        auto sound = std::make_shared<FakeSound>("x");
        sound->setTag(tag);
        sound->setListener(player);
        return sound;
    };
    struct LoopCase {
        std::int32_t loops;
        std::int32_t kept;
    };
    // Each sound starts with a count of 7, which shows whether play wrote a new one: 1 and 0 leave
    // the 7 alone, -1 and 3 replace it.
    for (const LoopCase c : {LoopCase{1, 7}, LoopCase{0, 7}, LoopCase{-1, -1}, LoopCase{3, 3}}) {
        auto sound = medium(Type::SOUND);
        sound->loop(7);
        EXPECT_TRUE(player->play(sound, c.loops));
        EXPECT_EQ(sound->loops(), c.kept) << c.loops;
    }

    // Muting goes by the SOUND bit, alone or together with VIDEO; a TRACK is still accepted. The
    // switch is static, so it is turned back before the next check.
    MediaPlayer::muteSounds(true);
    EXPECT_FALSE(player->play(medium(Type::SOUND), 1));
    EXPECT_FALSE(player->play(medium(Type::SOUND | Type::VIDEO), 1));
    auto track = medium(Type::TRACK);
    EXPECT_TRUE(player->play(track, 1));
    MediaPlayer::muteSounds(false);

    // A disabled desk refuses even the TRACK that muting let through. The desk is shared by the
    // whole process and has to be enabled again for the tests that follow.
    lumo::engine::MixingDesk::shared().setEnabled(false);
    EXPECT_FALSE(player->play(medium(Type::TRACK), 1));
    lumo::engine::MixingDesk::shared().setEnabled(true);

    // play queues START; the player's frame update carries it out.
    EXPECT_TRUE(track->commands().empty());
    player->update();
    EXPECT_EQ(track->commands(), std::vector<std::string>{"START"});
}

TEST_F(DesktopPlayerThreads, InitializeChecksALineAndReadsItsSettings)
{
    // The volume comes from the preference store and the priorities from the attributes passed in.
    // Both must be in place before Initialize, which reads them.
    storage->write("Media", "volume", "0.5");
    lumo::xml::Attributes settings;
    // Two different numbers, so that a mix-up of the two keys would show in the checks below.
    settings.set("player.ogg.priority", std::int32_t{5});
    settings.set("player.vogg.priority", std::int32_t{7});
    MediaPlayer::Initialize(settings);

    EXPECT_NE(lumo::engine::MediaPlayer::getInstance(), nullptr);
    EXPECT_TRUE(MediaPlayer::isEnabled());
    EXPECT_EQ(lumo::se::media::OGGSound::PRIORITY(), 5);
    EXPECT_EQ(MediaPlayer::VideoPriority(), 7);
    EXPECT_EQ(lumo::se::media::RawSound::PRIORITY(), 1) << "pushed sounds take 1 whatever they are given";
    EXPECT_FLOAT_EQ(MediaPlayer::getVolume(), 0.5f);
    const auto lines = log.lines();
    EXPECT_TRUE(contains(lines, std::string(65, '-')));
    EXPECT_TRUE(contains(lines, "Mixer : manual"));
    EXPECT_TRUE(contains(lines, "test line : output line"));
    EXPECT_TRUE(contains(lines, "Control : Master Gain"));
    EXPECT_FALSE(contains(lines, "DISABLED"));
    EXPECT_EQ(rig.mixer->inputCount(), 0u) << "the test line is closed again";
}

// A mixer that cannot take another line: start-up goes on with the player switched off.
TEST_F(DesktopPlayerThreads, InitializeWithoutALineDisablesPlaying)
{
    // Does nothing but take up a place in the mixer.
    class Silent : public lumo::se::media::MixerInput {
        void mix(float*, std::size_t, std::int32_t) noexcept override {}
    };
    std::vector<std::shared_ptr<Silent>> fillers;
    // Takes all MAX_INPUTS places, so the line that Initialize tries to open finds none left.
    for (std::size_t i = 0; i < lumo::se::media::Mixer::MAX_INPUTS; ++i) {
        fillers.push_back(std::make_shared<Silent>());
        rig.mixer->attach(fillers.back());
    }
    MediaPlayer::Initialize(lumo::xml::Attributes{});
    EXPECT_FALSE(MediaPlayer::isEnabled());
    EXPECT_TRUE(contains(log.lines(), "[W] : DISABLED"));
    // The player is installed even when it is disabled, so getInstance does not become null for
    // want of a line.
    EXPECT_NE(lumo::engine::MediaPlayer::getInstance(), nullptr);
    // Gives the places back before the fixture shuts the player down.
    for (const auto& filler : fillers)
        rig.mixer->detach(filler.get());
}

// The answer tells that the change failed, and the comparison is of the object itself: the mixer
// in use is the very one the rig installed.
TEST_F(DesktopPlayerThreads, SetMixerKeepsTheMixerForAnUnknownName)
{
    EXPECT_FALSE(MediaPlayer::SetMixer("no such device"));
    EXPECT_EQ(MediaPlayer::GetMixer(), rig.mixer);
}

// The arguments are not read: the tone is always the same note, and it sounds.
TEST_F(DesktopPlayerThreads, PlayToneSoundsOnTheSynthesizer)
{
    newPlayer()->playTone(-5, 1000);
    for (int i = 0; i < 200; ++i)
        rig.pump();
    // Counts only samples above 0.001, so a synthesizer that is attached but silent does not pass.
    EXPECT_GT(rig.soundingCount(1e-3f), 1000u);
}

namespace {

// For tests whose media really sound. Initialize runs in SetUp, after the base fixture has
// installed the storage it reads, and with no settings given.
class DesktopPlayerPlayingThreads : public DesktopPlayerThreads {
protected:
    void SetUp() override { MediaPlayer::Initialize(lumo::xml::Attributes{}); }

    // Runs the frame updates and the mixer until condition holds.
    template <class Condition>
    bool frames(const std::shared_ptr<MediaPlayer>& player, Condition condition)
    {
        // The update comes before the condition in each round. A condition such as "has no worker"
        // would otherwise hold at once, before START had been carried out. The result is false
        // when the condition was not met, so callers assert it.
        return rig.pumpUntil([&] {
            player->update();
            return condition();
        });
    }
};

} // namespace

// -1 when START is queued, 0 from the worker (registered, given the volume of its kind), 1 when it has played
// (unregistered); the finish event reaches the owner through the event queue, on the thread that drains it.
TEST_F(DesktopPlayerPlayingThreads, StatusProtocolAndFinishEventOnTheMainThread)
{
    const auto player = newPlayer();
    const auto owner = std::make_shared<Owner>();
    player->setParent(owner);
    // Set before playing, because the sound receives the volume of its kind when its worker
    // registers it.
    MediaPlayer::setVolume(Type::SOUND, 0.5f);

    const auto sound =
        std::dynamic_pointer_cast<lumo::se::media::PCMSound>(player->play("sfx/beep.wav", 1, Type::SOUND));
    ASSERT_NE(sound, nullptr);
    // Setting the event after play is early enough: the worker does not exist before the first
    // update, so it cannot finish without the event.
    sound->setEvent(std::make_shared<lumo::event::LUMOEvent>(nullptr, 42));
    EXPECT_FALSE(sound->hasWorker()) << "START waits for the frame update";
    EXPECT_EQ(MediaPlayer::size(), 0);

    // The wait is in two parts because the count is also 0 before the start; waiting for 0 alone
    // would succeed at once.
    ASSERT_TRUE(frames(player, [&] { return MediaPlayer::size() == 1; }));
    EXPECT_FLOAT_EQ(sound->wanted().gainDb, lumo::se::media::LineSound::GainToDB(0.5f));
    ASSERT_TRUE(frames(player, [&] { return MediaPlayer::size() == 0; }));
    // Unregistering happens on the worker before it has ended. Only after this wait are the
    // finished flag and the owner's unlocked lists settled.
    sound->awaitWorker();
    EXPECT_TRUE(sound->isFinished());
    EXPECT_TRUE(owner->ids.empty()) << "not on the worker";

    // Drains the queue on the test's own thread, which is therefore the thread the owner records.
    lumo::event::Events::dispatch();
    EXPECT_EQ(owner->ids, std::vector<std::int32_t>{42});
    EXPECT_EQ(owner->threads, std::vector<std::thread::id>{std::this_thread::get_id()});
}

// Playlists of real files, played to their ends on the mixer: the order in which the tracks come.
TEST_F(DesktopPlayerPlayingThreads, PlaylistModes)
{
    constexpr std::size_t length = 3000;
    for (int i = 0; i < 3; ++i)
        source->add("t" + std::to_string(i) + ".wav",
                    SoundFiles::text(SoundFiles::wav16(std::vector<std::int16_t>(length, 4000))));

    struct Case {
        const char* what;
        std::int32_t mode;
        // The indices the random source hands out, in order; empty for the modes that do not draw.
        std::vector<std::int32_t> picks;
        std::vector<std::string> order;
    };
    const Case cases[] = {
        {"NONE plays the list once", Repeat::NONE, {}, {"t0.wav", "t1.wav", "t2.wav"}},
        {"CYCLE starts over", Repeat::CYCLE, {}, {"t0.wav", "t1.wav", "t2.wav", "t0.wav", "t1.wav"}},
        {"RANDOM follows its source", Repeat::RANDOM, {2, 2, 0, 1}, {"t2.wav", "t2.wav", "t0.wav", "t1.wav"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Empties the sounding count, so that the total checked for NONE belongs to this case
        // alone.
        rig.clear();
        const auto player = std::make_shared<PlaylistPlayer>(std::make_shared<DataRes>());
        player->setRepeat(c.mode);
        auto picks = c.picks;
        // Installed before start, which may already draw the first track. The bound is the length
        // of the list, and the answer is an index below it. Once the scripted picks are used up it
        // gives 0, which stays in range for tracks drawn beyond the expected ones. It refers to
        // picks, so the player is killed before picks goes out of scope.
        player->setRandom([&](std::int32_t bound) {
            EXPECT_EQ(bound, 3);
            const std::int32_t next = picks.empty() ? 0 : picks.front();
            if (!picks.empty())
                picks.erase(picks.begin());
            return next;
        });
        for (int i = 0; i < 3; ++i)
            player->addTrack("t" + std::to_string(i) + ".wav");
        player->start();

        std::vector<std::string> order;
        std::vector<std::shared_ptr<lumo::se::media::PCMSound>> played;
        // Notes a track when the player's medium is another object than the last one seen.
        // Comparing objects and not names lets RANDOM's t2.wav, t2.wav count as two entries.
        auto follow = [&] {
            const auto now = std::dynamic_pointer_cast<lumo::se::media::PCMSound>(player->track());
            if (now && (played.empty() || now != played.back())) {
                // Keeping the sounds alive also keeps their addresses in use, so a new sound
                // cannot be taken for an earlier one.
                played.push_back(now);
                order.push_back(now->getSrc());
            }
        };
        // Catches the first track before any pumping could bring it to its end.
        follow();
        ASSERT_TRUE(frames(player, [&] {
            follow();
            // Waits until enough tracks have begun and then until the last expected one has ended
            // and its worker is gone. The list may have moved on by then, so order can be longer
            // than expected.
            if (order.size() < c.order.size())
                return false;
            const auto& last = played[c.order.size() - 1];
            return last->isFinished() && !last->hasWorker();
        }));
        ASSERT_GE(order.size(), c.order.size());
        // Only the expected number of entries is compared, since CYCLE and RANDOM do not stop by
        // themselves.
        EXPECT_EQ(std::vector<std::string>(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(c.order.size())),
                  c.order);
        if (c.mode == Repeat::NONE) {
            // Frames enough for a further track to show itself, if the list were to go on.
            for (int i = 0; i < 200; ++i) {
                player->update();
                rig.pump();
            }
            follow();
            EXPECT_EQ(order.size(), 3u) << "nothing after the last track";
            EXPECT_EQ(player->current(), 3) << "left past the end";
            // Three tracks of 3000 samples make 9000, so none was cut short at the change to the
            // next.
            EXPECT_EQ(rig.soundingCount(), 3 * length) << "each track heard whole";
        }
        // Stops the modes that would go on, then waits for each worker, so that none still feeds
        // the mixer when the next case clears it.
        player->kill(true, true);
        for (const auto& sound : played)
            sound->awaitWorker();
    }
}

// A track ended by STOP does not move the list on; one that reaches its end does.
TEST_F(DesktopPlayerPlayingThreads, StoppedTrackDoesNotAdvance)
{
    // Long enough to be still playing when it is stopped; the wait for more than 1000 sounding
    // samples makes sure that it has begun.
    source->add("long.wav", SoundFiles::text(SoundFiles::wav16(std::vector<std::int16_t>(200000, 5000))));
    source->add("next.wav", SoundFiles::text(SoundFiles::wav16(std::vector<std::int16_t>(1000, 9000))));
    const auto player = std::make_shared<PlaylistPlayer>(std::make_shared<DataRes>());
    player->addTrack("long.wav");
    player->addTrack("next.wav");
    player->start();
    ASSERT_TRUE(frames(player, [&] { return rig.soundingCount() > 1000; }));
    const auto first = std::dynamic_pointer_cast<lumo::se::media::PCMSound>(player->track());
    ASSERT_NE(first, nullptr);
    first->stop();
    ASSERT_TRUE(frames(player, [&] { return !first->hasWorker(); }));
    // The worker has already ended here, so these frames give the list its chance to move on.
    for (int i = 0; i < 200; ++i) {
        player->update();
        rig.pump();
    }
    // The index and the medium are unchanged. The sound does not count as finished, which is what
    // sets a stop apart from reaching the end.
    EXPECT_EQ(player->current(), 0);
    EXPECT_EQ(player->track(), first);
    EXPECT_FALSE(first->isFinished());
}

// A medium that cannot be made or played is one error line naming its file, whether the failure comes when it is
// made (WAV, MIDI) or on its worker (Vorbis, video); nothing plays, nothing is thrown, and play goes on.
TEST_F(DesktopPlayerPlayingThreads, BrokenMediaAreLoggedOnceAndPlayGoesOn)
{
    auto damagedOgg = SoundFiles::oggLevel(0.3f, 3000);
    // Overwrites bytes 30 to 59 and leaves those before them as they were.
    std::fill(damagedOgg.begin() + 30, damagedOgg.begin() + 60, std::uint8_t{0xEE});
    auto brokenWav = SoundFiles::wav16(std::vector<std::int16_t>(100, 1));
    brokenWav[8] = 'X'; // no WAVE header
    source->add("bad/click.wav", SoundFiles::text(brokenWav));
    source->add("bad/track.ogg", SoundFiles::text(damagedOgg));
    source->add("bad/song.mid", "MThd but not really");
    source->add("bad/intro.ogv", std::string(20000, 'A'));

    const auto player = newPlayer();
    const auto resources = std::make_shared<DataRes>();
    for (const char* name : {"bad/click.wav", "bad/track.ogg", "bad/song.mid", "bad/intro.ogv"}) {
        SCOPED_TRACE(name);
        // Cleared for each medium, so the count of one error below is this medium's own.
        log.clear();
        std::shared_ptr<Media> medium;
        // Sounds are made and played by name in one call. A video is made by getVideo first and
        // then passed to play.
        const bool video = std::string(name).find(".ogv") != std::string::npos;
        if (video) {
            medium = player->getVideo(name, resources);
            ASSERT_NE(medium, nullptr);
            EXPECT_TRUE(player->play(medium, 1));
        } else {
            EXPECT_NO_THROW(medium = player->play(name, 1, Type::SOUND));
        }
        // Null is a valid outcome: the broken WAV and MIDI files fail while they are made, and
        // their error is in the log already.
        if (medium) { // the failure comes on the medium's worker
            const auto sound = std::dynamic_pointer_cast<lumo::se::media::RawSound>(medium);
            const auto clip = std::dynamic_pointer_cast<lumo::se::media::OGGVideo>(medium);
            ASSERT_TRUE(sound || clip);
            // The frame update starts the worker before the condition is first asked; the log is read once
            // the worker has ended.
            ASSERT_TRUE(frames(player, [&] { return sound ? !sound->hasWorker() : !clip->hasWorker(); }));
            // A medium that failed on its worker must not stay registered as playing.
            EXPECT_EQ(MediaPlayer::size(), 0);
        }
        std::size_t errors = 0;
        // A line counts when "[E]" stands at its very start; the comparison adds 1 or 0.
        for (const auto& line : log.lines())
            errors += line.rfind("[E]", 0) == 0;
        EXPECT_EQ(errors, 1u) << log.text();
        EXPECT_TRUE(contains(log.lines(), name)) << log.text();
    }

    // Empties the count, so that the 3000 samples awaited below are those of this beep alone.
    rig.clear();
    const auto beep = player->play("sfx/beep.wav", 1, Type::SOUND);
    ASSERT_NE(beep, nullptr);
    ASSERT_TRUE(frames(player, [&] { return rig.soundingCount() == 3000; }));
}

// A track that the playlist would play again right after itself loops within its sound: the passes follow one
// another without a restart (the same medium, no end reported), until a second track joins the list.
TEST_F(DesktopPlayerPlayingThreads, ATrackThatFollowsItselfLoopsWithoutARestart)
{
    constexpr std::size_t length = 3000;
    source->add("loop.wav", SoundFiles::text(SoundFiles::wav16(std::vector<std::int16_t>(length, 4000))));
    source->add("other.wav", SoundFiles::text(SoundFiles::wav16(std::vector<std::int16_t>(length, 9000))));
    struct Case {
        const char* what;
        std::int32_t mode;
    };
    for (const Case c : {Case{"a list of one in CYCLE", Repeat::CYCLE}, Case{"TRACK", Repeat::TRACK}}) {
        SCOPED_TRACE(c.what);
        rig.clear();
        const auto player = std::make_shared<PlaylistPlayer>(std::make_shared<DataRes>());
        player->setRepeat(c.mode);
        player->playTrack("loop.wav");
        const auto first = player->track();
        ASSERT_NE(first, nullptr);
        // More than 9000 sounding samples from a file of 3000 mean that a fourth pass has begun.
        // The track is still the same object, so the passes came from within one sound.
        ASSERT_TRUE(frames(player, [&] { return rig.soundingCount() > 3 * length; }));
        EXPECT_EQ(player->track(), first);
        EXPECT_TRUE(first->isPlaying());
        EXPECT_FALSE(first->isFinished());
        // With a second track in the list the first no longer follows itself: the current sound
        // comes to its end and index 1 takes over.
        if (c.mode == Repeat::CYCLE) {
            player->addTrack("other.wav");
            ASSERT_TRUE(frames(player, [&] { return player->track() != first; }));
            EXPECT_EQ(player->current(), 1);
        }
        // A looping sound does not end by itself, so without the kill the wait for its worker
        // would not return.
        player->kill(true, true);
        std::dynamic_pointer_cast<lumo::se::media::RawSound>(first)->awaitWorker();
    }
}

// At shutdown the preferences are stored, every playing medium is stopped at once and the player is gone.
TEST_F(DesktopPlayerPlayingThreads, UninitializeStoresPreferencesAndStopsEverything)
{
    source->add("long.wav", SoundFiles::text(SoundFiles::wav16(std::vector<std::int16_t>(200000, 5000))));
    const auto player = newPlayer();
    // Loops without end, so the sound can stop only because of the shutdown.
    const auto sound = std::dynamic_pointer_cast<lumo::se::media::PCMSound>(player->play("long.wav", -1, Type::SOUND));
    // Registered and audible, so the shutdown meets a worker in the middle of playing.
    ASSERT_TRUE(frames(player, [&] { return MediaPlayer::size() == 1 && rig.soundingCount() > 0; }));
    // Changed after Initialize, which shows that the value in force at shutdown is stored and not
    // the one read at the start.
    MediaPlayer::setVolume(0.25f);

    MediaPlayer::Uninitialize();
    EXPECT_EQ(MediaPlayer::size(), 0);
    EXPECT_EQ(lumo::engine::MediaPlayer::getInstance(), nullptr);
    EXPECT_EQ(storage->read("Media", "volume"), std::optional<std::string>("0.25"));
    // Nothing pumps the mixer here, so the worker must not depend on its samples being taken in
    // order to end.
    ASSERT_TRUE(SoundRig::eventually([&] { return !sound->hasWorker(); })) << "stopped without being pumped";
    EXPECT_FALSE(sound->isFinished());
}

// Preferences that cannot be stored still leave nothing playing and no player installed; the failure goes on.
TEST_F(DesktopPlayerPlayingThreads, UninitializeStopsEverythingWhenThePreferencesCannotBeStored)
{
    // Only writing fails; reading is inherited and works as before.
    class RefusingStorage : public lumo::test::MemoryStorage {
    public:
        void write(const std::string&, const std::string&, const std::optional<std::string>&) override
        {
            throw lumo::core::IOException(std::string("disk full"));
        }
    };
    source->add("long.wav", SoundFiles::text(SoundFiles::wav16(std::vector<std::int16_t>(200000, 5000))));
    const auto player = newPlayer();
    const auto sound = std::dynamic_pointer_cast<lumo::se::media::PCMSound>(player->play("long.wav", -1, Type::SOUND));
    ASSERT_TRUE(frames(player, [&] { return MediaPlayer::size() == 1 && rig.soundingCount() > 0; }));
    // Exchanged only now, when the sound is playing, so that start-up ran with the working store.
    lumo::engine::Storage::Init(std::make_shared<RefusingStorage>());

    EXPECT_THROW(MediaPlayer::Uninitialize(), lumo::core::IOException);
    // Put back before the assertion below can leave the test. The fixture's destructor calls
    // Uninitialize as well, and an exception thrown out of a destructor would end the whole test
    // process.
    lumo::engine::Storage::Init(storage); // the fixture's own shutdown stores again
    EXPECT_EQ(MediaPlayer::size(), 0);
    EXPECT_EQ(lumo::engine::MediaPlayer::getInstance(), nullptr);
    ASSERT_TRUE(SoundRig::eventually([&] { return !sound->hasWorker(); })) << "stopped without being pumped";
}
