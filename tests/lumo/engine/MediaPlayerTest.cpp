/*
 * Exercises MediaPlayer through a fake host player whose media record the commands and reports
 * they get. Playing only prepares a medium; update(), called once per frame, starts it and later
 * acts on its end, so most tests alternate between play or end() and update(). Media of all
 * players also sit in one class-wide list, through which volume, mute and activation reach them.
 * That list, the volumes, Storage and the event queue are static, so they are reset around each
 * test and between table cases. Finish events go through the Events queue and reach the owner only
 * when that is dispatched.
 */
#include "lumo/engine/MediaPlayer.h"

#include "lumo/core/EventHandler.h"
#include "lumo/core/Exceptions.h"
#include "lumo/engine/DataRes.h"
#include "lumo/engine/Storage.h"
#include "lumo/event/Event.h"
#include "lumo/event/Events.h"
#include "lumo/screen/Screen.h"
#include "lumo/test/FakeHostPlayer.h"
#include "lumo/test/FakeSound.h"
#include "lumo/test/LogCapture.h"
#include "lumo/test/MemoryStorage.h"
#include "lumo/xml/Attributes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using lumo::engine::MediaPlayer;
using lumo::engine::Storage;
using lumo::event::Events;
using lumo::test::FakeHostPlayer;
using lumo::test::FakeSound;
using Type = lumo::media::Media::Type;
using Repeat = MediaPlayer::Repeat;

// An owner that records the events handed to it and the thread they arrive on.
class RecordingOwner : public lumo::core::Object, public lumo::core::EventHandler {
public:
    bool dispatch(const std::shared_ptr<lumo::event::Event>& event) override
    {
        events.push_back(event);
        // Kept so that a test can prove the event was handled on the dispatching thread and not on
        // the one that reported the end.
        threads.push_back(std::this_thread::get_id());
        return true;
    }
    bool process(const std::shared_ptr<lumo::event::Event>&) override { return true; }

    // The two lists run in parallel: threads[i] is where events[i] arrived. They have no lock, so
    // tests read them only after the other thread was joined.
    std::vector<std::shared_ptr<lumo::event::Event>> events;
    std::vector<std::thread::id> threads;
};

class MediaPlayerTest : public ::testing::Test {
protected:
    // Reset on both sides, so a test neither inherits static state from an earlier one nor leaves
    // its own behind.
    void SetUp() override { resetAll(); }
    void TearDown() override { resetAll(); }

    static void resetAll()
    {
        MediaPlayer::Reset();
        Storage::Reset();
        Events::getList().clear();
    }

    // A sound played by name and started, as the frame after play would start it.
    std::shared_ptr<FakeSound> startSound(const std::string& name, std::int32_t kind = Type::SOUND)
    {
        // play returns the general medium type. The cast gives access to the recorded volume,
        // flags and commands, and yields null if play did.
        auto medium = std::dynamic_pointer_cast<FakeSound>(player->play(name, 0, kind));
        // Without this the medium is only prepared: START is carried out by the update, not by
        // play.
        player->update();
        return medium;
    }

    std::shared_ptr<FakeHostPlayer> player = std::make_shared<FakeHostPlayer>();
};

// --- volumes and mutes ---

struct VolumeCase {
    const char* name;
    // The settings applied to the class. The line below holds the products expected on the media.
    float master, sounds, tracks;
    float soundVolume, trackVolume;
};

// In the second case the master of 0.5 leaves sounds at 0.5 * 1.0 = 0.5 and tracks at 0.5 * 0.8 =
// 0.4. In the last one a master of 0 silences both, whatever their own volume.
constexpr VolumeCase volumeCases[] = {
    {"full", 1.0f, 1.0f, 1.0f, 1.0f, 1.0f},
    {"master scales both", 0.5f, 1.0f, 0.8f, 0.5f, 0.4f},
    {"kinds apart", 1.0f, 0.25f, 0.75f, 0.25f, 0.75f},
    {"master off", 0.0f, 0.6f, 0.6f, 0.0f, 0.0f},
};

TEST_F(MediaPlayerTest, VolumeIsMasterTimesKindBeforeAndAfterStart)
{
    for (const auto& c : volumeCases) {
        SCOPED_TRACE(c.name);
        // Restores full volume and empties the class-wide list, so the media of the previous case
        // are not changed by this one.
        MediaPlayer::Reset();
        // A medium started before the change gets it through the class-wide list...
        auto soundBefore = startSound("before.ogg");
        // Tagged both as video and as sound, and expected to follow the sound volume.
        auto videoBefore = startSound("before.ogv", Type::VIDEO | Type::SOUND);
        auto trackBefore = startSound("before.mid", Type::TRACK);
        MediaPlayer::setVolume(c.master);
        MediaPlayer::setVolume(Type::SOUND, c.sounds);
        MediaPlayer::setVolume(Type::TRACK, c.tracks);
        // ...and one started after it gets it from play and again at its START report.
        auto soundAfter = startSound("after.ogg");
        auto trackAfter = startSound("after.mid", Type::TRACK);

        for (const auto& sound : {soundBefore, videoBefore, soundAfter})
            EXPECT_FLOAT_EQ(sound->volume, c.soundVolume) << sound->src;
        for (const auto& track : {trackBefore, trackAfter})
            EXPECT_FLOAT_EQ(track->volume, c.trackVolume) << track->src;
    }
}

// The two mutes act at different points. A muted sound is refused when played, so there is no
// medium to unmute later. A muted track is created and runs with its mute flag set.
TEST_F(MediaPlayerTest, MutedSoundsAreNotCreatedButMutedTracksPlay)
{
    MediaPlayer::muteSounds(true);
    EXPECT_EQ(player->play("click.ogg"), nullptr);
    EXPECT_TRUE(player->sounds().empty());

    MediaPlayer::muteSounds(false);
    MediaPlayer::muteTracks(true);
    player->playTrack("music.ogg");
    player->update();
    auto track = player->currentTrack();
    ASSERT_NE(track, nullptr);
    EXPECT_TRUE(track->playing);
    EXPECT_TRUE(track->mute);
}

TEST_F(MediaPlayerTest, PlayPreparesTheMediumOnlyWhenItMayPlay)
{
    // Built by hand to reach the overload that takes a ready medium, which reports by its result
    // whether it may play.
    auto sound = std::make_shared<FakeSound>("s.ogg");
    sound->setTag(Type::SOUND);

    EXPECT_TRUE(player->play(sound, 3));
    EXPECT_EQ(sound->loopCount, 3);
    EXPECT_EQ(sound->count("START"), 0) << "the engine's play only prepares; the host starts";

    auto once = std::make_shared<FakeSound>("once.ogg");
    // An unusual value, so that any write by play would show.
    once->loopCount = 7;
    EXPECT_TRUE(player->play(once, 0));
    EXPECT_EQ(once->loopCount, 7) << "0 and 1 both play once and leave the count alone";

    // Under the general mute the same medium that was accepted above is refused.
    MediaPlayer::mute(true);
    EXPECT_FALSE(player->play(sound, 1));
    MediaPlayer::mute(false);

    FakeHostPlayer::setEnabled(false);
    EXPECT_FALSE(player->play(sound, 1));
    // Disabling acts differently by overload: a ready medium is refused, while a name still yields
    // a medium that the next update does not start.
    auto byName = player->play("disabled.ogg");
    ASSERT_NE(byName, nullptr) << "created, as the host's media can be while disabled";
    player->update();
    EXPECT_EQ(std::dynamic_pointer_cast<FakeSound>(byName)->count("START"), 0);

    EXPECT_THROW(player->play(FakeHostPlayer::MediaRef()), lumo::core::NullPointerException);
}

// The event is attached only to a medium that was really created, and it is the same object, not a
// copy. No kind is passed here, so the tag checked at the end is the default.
TEST_F(MediaPlayerTest, PlayByNameWithMissingResourceIsAbsentAndSetsNoEvent)
{
    auto event = std::make_shared<lumo::event::Event>(nullptr, 1);
    EXPECT_EQ(player->play("missing.ogg", event), nullptr);
    auto medium = player->play("found.ogg", event);
    ASSERT_NE(medium, nullptr);
    EXPECT_EQ(medium->getEvent(), event);
    EXPECT_EQ(medium->getTag(), Type::SOUND);
}

// The smallest screen that can be created; the test needs only its parameters.
class EmptyScreen : public lumo::screen::Screen {
public:
    void init() override {}
};

// When the owner is a screen, its parameters act as a table of replacement names: a text value
// replaces the name, while a value of another type, or no entry, leaves it as it was.
TEST_F(MediaPlayerTest, TheOwningScreensParametersRedirectNames)
{
    auto owner = std::make_shared<EmptyScreen>();
    owner->params()->set("click.ogg", "other.ogg");
    owner->params()->set("nested", std::make_shared<lumo::xml::Attributes>());
    player->setParent(owner);
    EXPECT_EQ(player->screen(), owner);

    EXPECT_EQ(player->play("click.ogg")->getSrc(), "other.ogg");
    EXPECT_EQ(player->play("nested")->getSrc(), "nested") << "a nested set is no name";
    EXPECT_EQ(player->play("plain.ogg")->getSrc(), "plain.ogg");

    // This owner handles events but is no screen, so the player has a parent and still reports no
    // screen.
    auto other = std::make_shared<RecordingOwner>();
    player->setParent(other);
    EXPECT_EQ(player->screen(), nullptr) << "an owner that is not a screen";
}

// --- the installed player ---

TEST_F(MediaPlayerTest, CreatePlayerNeedsAnInstalledPlayer)
{
    lumo::test::LogCapture log;
    auto resources = std::make_shared<lumo::engine::DataRes>();
    resources->addPath("sounds");
    EXPECT_EQ(MediaPlayer::createPlayer(resources), nullptr);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("AudioPlayer not initialized"), std::string::npos);

    // The installed player serves as the factory: createPlayer asks it for a new player of its own
    // kind, so the result below is a FakeHostPlayer but not this one.
    MediaPlayer::Init(player);
    EXPECT_EQ(MediaPlayer::getInstance(), player);
    auto screenPlayer = std::dynamic_pointer_cast<FakeHostPlayer>(MediaPlayer::createPlayer(resources));
    ASSERT_NE(screenPlayer, nullptr);
    EXPECT_NE(screenPlayer, player);
    // The paths are equal but the contexts are separate objects, so a path added to one player
    // does not reach the one it was made from.
    EXPECT_EQ(screenPlayer->res->getPaths(), resources->getPaths());
    EXPECT_NE(screenPlayer->res, resources);
    EXPECT_TRUE(screenPlayer->paused()) << "a new player reports paused";
    EXPECT_TRUE(screenPlayer->autokill());
    EXPECT_FALSE(screenPlayer->isAsyncMode());
}

// --- playlists ---

struct PlaylistCase {
    const char* name;
    std::int32_t repeat;
    // The indexes handed out by the random source, in order. Empty for modes that must not draw.
    std::vector<std::int32_t> randomScript;
    std::vector<std::string> expected; // the tracks played, one per start or end; "" when nothing followed
};

// Plays each list by ending every track as soon as it has started. Tracks are told apart by
// object, not by name, because a repeated track is a new medium with the same source: the script
// 2, 2, 0, 1 has to give c, c, a, b.
TEST_F(MediaPlayerTest, PlaylistModesChooseTheNextTrack)
{
    const std::vector<PlaylistCase> cases = {
        {"NONE plays the list once", Repeat::NONE, {}, {"a", "b", "c", ""}},
        {"CYCLE starts over", Repeat::CYCLE, {}, {"a", "b", "c", "a", "b"}},
        {"TRACK begins with the first and repeats it", Repeat::TRACK, {}, {"a", "a", "a"}},
        {"RANDOM may repeat", Repeat::RANDOM, {2, 2, 0, 1}, {"c", "c", "a", "b"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MediaPlayer::Reset();
        auto list = std::make_shared<FakeHostPlayer>();
        list->repeat = c.repeat;
        auto script = c.randomScript;
        std::size_t next = 0;
        // Fails on any bound other than the number of tracks. One draw more than scripted makes
        // at() throw, so a mode that draws unexpectedly is caught too. Even the first track is
        // drawn in RANDOM mode.
        list->setRandom([&](std::int32_t bound) {
            EXPECT_EQ(bound, 3);
            return script.at(next++);
        });
        for (const char* name : {"a", "b", "c"})
            list->addTrack(name);

        std::vector<std::string> played;
        std::shared_ptr<FakeSound> last;
        list->start();
        for (std::size_t step = 0; step < c.expected.size(); ++step) {
            list->update(); // ends of the previous step move the list on here
            auto current = list->currentTrack();
            played.push_back(current && current != last ? current->src : "");
            // The player keeps its last track once the list has run out, so an unchanged object
            // means nothing followed. The empty name was already recorded, which matches the final
            // "" of NONE.
            if (current == last)
                break;
            // Holding the old medium also keeps its address from being reused, so the comparison
            // in the next step can't take a new medium for the old one.
            last = current;
            list->update(); // the new track's START
            ASSERT_TRUE(current->playing);
            current->end();
        }
        EXPECT_EQ(played, c.expected);
        if (c.repeat == Repeat::NONE) {
            // Index 3 is one past the three tracks, which is why starting the current track from
            // here has to throw.
            EXPECT_EQ(list->trackIndex, 3) << "stays past the end";
            EXPECT_THROW(list->startTrack(), lumo::core::IndexOutOfBoundsException);
        }
    }
}

// The tests whose media report from a thread of their own run where the thread checker sees them.
using MediaPlayerReportThreads = MediaPlayerTest;

// The end of a track may be reported from any thread, but that report only leaves work for the
// next update, which plays the following track on the frame's thread.
TEST_F(MediaPlayerReportThreads, NextTrackWaitsForTheFrameUpdate)
{
    player->addTrack("a");
    player->addTrack("b");
    player->start();
    player->update();
    auto first = player->currentTrack();

    // Joined at once, so the checks below run after the report is complete and do not race with
    // it.
    std::thread([&] { first->end(); }).join();
    EXPECT_EQ(player->currentTrack(), first) << "nothing is played on the reporting thread";
    EXPECT_EQ(player->sounds().size(), 1u);

    EXPECT_TRUE(player->update());
    ASSERT_NE(player->currentTrack(), first);
    EXPECT_EQ(player->currentTrack()->src, "b");
}

// A STOP command is not the natural end of a track: it leaves nothing for the update to do, so
// update() returns false and b is never played.
TEST_F(MediaPlayerTest, AStoppedTrackDoesNotAdvanceThePlaylist)
{
    player->addTrack("a");
    player->addTrack("b");
    player->start();
    player->update();
    auto first = player->currentTrack();

    first->process(lumo::media::Media::Cmd::STOP);
    EXPECT_FALSE(player->update());
    EXPECT_EQ(player->currentTrack(), first);
}

TEST_F(MediaPlayerTest, PlayTrackOutsideThePlaylistFails)
{
    EXPECT_THROW(player->startTrack(), lumo::core::IndexOutOfBoundsException) << "track is still -1";
    player->addTrack("a");
    // The playlist has one entry, so 1 is the first index outside it.
    EXPECT_THROW(player->playTrack(1), lumo::core::IndexOutOfBoundsException);
    player->stop();
    player->nextTrack();
    EXPECT_EQ(player->track(), nullptr) << "a stopped player does not move its playlist";
}

TEST_F(MediaPlayerTest, StopTrackPausesStopsAndReleasesButKeepsTheTrack)
{
    player->playTrack("a");
    player->update();
    // Held by the test to show that stopTrack releases the medium's resources yet leaves this same
    // object as the current track.
    auto track = player->currentTrack();
    player->stopTrack();
    EXPECT_FALSE(track->playing);
    EXPECT_EQ(track->releases, 1);
    EXPECT_EQ(player->currentTrack(), track);
    player->update();
    EXPECT_EQ(track->commands(), (std::vector<std::string>{"START", "STOP", "PAUSE"}))
        << "STOP at once, the PAUSE queued before it on the next update";
}

// --- stop, close, kill ---

struct StopCase {
    const char* name;
    std::function<void(MediaPlayer&)> action;
    // What each action is expected to do: stop the sounds, stop the tracks, and leave the player
    // with no media at all.
    bool soundStops, trackStops, forgotten;
};

TEST_F(MediaPlayerTest, StopAndCloseStopOnlyTheTracks)
{
    const std::vector<StopCase> cases = {
        {"stop()", [](MediaPlayer& p) { p.stop(); }, false, true, false},
        {"close", [](MediaPlayer& p) { p.close(); }, false, true, false},
        {"stop(true, false)", [](MediaPlayer& p) { p.stop(true, false); }, true, false, false},
        {"stop(true, true)", [](MediaPlayer& p) { p.stop(true, true); }, true, true, false},
        {"killAll", [](MediaPlayer& p) { p.killAll(); }, true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MediaPlayer::Reset();
        auto p = std::make_shared<FakeHostPlayer>();
        p->addTrack("music");
        p->start();
        auto sound = std::dynamic_pointer_cast<FakeSound>(p->play("click.ogg"));
        // A track played by name, outside the playlist. It has to share the fate of the playlist's
        // track, so stopping goes by kind and not by being the current track.
        auto other = std::dynamic_pointer_cast<FakeSound>(p->play("loop.ogg", 0, Type::TRACK));
        p->update();
        auto track = p->currentTrack();
        ASSERT_TRUE(sound->playing && track->playing && other->playing);

        c.action(*p);
        EXPECT_EQ(!sound->playing, c.soundStops);
        EXPECT_EQ(!track->playing, c.trackStops);
        EXPECT_EQ(!other->playing, c.trackStops);
        // Holds for every action, even the one that spares the tracks: stopping only the sounds
        // still takes the player out of its started state.
        EXPECT_TRUE(p->paused()) << "no longer started";
        EXPECT_EQ(p->finished(), c.forgotten);
    }
}

TEST_F(MediaPlayerTest, ClearForgetsLocallyButNotClassWide)
{
    auto sound = startSound("a.ogg");
    auto track = startSound("b.ogg", Type::TRACK);
    player->addTrack("c");
    EXPECT_EQ(MediaPlayer::size(), 2);

    // Forgets the sounds but not the tracks, so the player is not finished until the second call.
    // The playlist entry that was never played does not count.
    player->clear(true, false);
    EXPECT_FALSE(player->finished());
    player->clear(false, true);
    EXPECT_TRUE(player->finished());
    // Clearing touches only the player's own lists: the media play on and still belong to the
    // class-wide list, where volume and mute can reach them.
    EXPECT_EQ(MediaPlayer::size(), 2);
    EXPECT_TRUE(sound->playing);
    EXPECT_TRUE(track->playing);

    player->setAutokill(false);
    EXPECT_TRUE(player->autokill()) << "the flag is not read";
}

// After destroy the player has no resource context, so adding a path throws, while media already
// started keep playing and stay listed.
TEST_F(MediaPlayerTest, DestroyReleasesTheContextAndLeavesTheMedia)
{
    auto sound = startSound("a.ogg");
    player->addPath("sounds");
    player->destroy();
    EXPECT_EQ(player->res, nullptr);
    EXPECT_TRUE(sound->playing);
    EXPECT_EQ(MediaPlayer::size(), 1);
    EXPECT_THROW(player->addPath("more"), lumo::core::NullPointerException);
}

TEST_F(MediaPlayerTest, APlayerThatGoesAwayTakesItsMediaOutOfTheClassWideList)
{
    auto sound = startSound("a.ogg");
    ASSERT_EQ(MediaPlayer::size(), 1);
    // The test held the only reference, so the player is destroyed here while its sound lives on.
    // Its media have to leave the class-wide list, and the late end() below must not reach the
    // dead player.
    player.reset();
    EXPECT_EQ(MediaPlayer::size(), 0);
    sound->end(); // reports to no one
}

// --- pause, resume, focus ---

TEST_F(MediaPlayerTest, PauseAndResumeCarryOutTheirCommandsAtOnce)
{
    player->start();
    auto sound = startSound("a.ogg");
    player->resume();
    EXPECT_FALSE(player->paused());

    player->pause();
    EXPECT_TRUE(player->paused());
    EXPECT_TRUE(sound->paused());
    player->resume();
    EXPECT_FALSE(sound->paused());
    // No update runs after the start, so these commands were carried out inside pause and resume
    // themselves, unlike the PAUSE of stopTrack, which waits for the next update. The first RESUME
    // shows that resume is passed on even to a sound that was not paused.
    EXPECT_EQ(sound->commands(), (std::vector<std::string>{"START", "RESUME", "PAUSE", "RESUME"}));
}

// --- the shared desk ---

// The class-wide operations reach every player's media, since all of them mix on one desk.
TEST_F(MediaPlayerTest, ClassWideOperationsReachTheMediaOfEveryPlayer)
{
    auto storage = std::make_shared<lumo::test::MemoryStorage>();
    Storage::Init(storage);
    // A second player with its own medium, so each check below covers media that the fixture's
    // player does not own.
    auto other = std::make_shared<FakeHostPlayer>();
    auto mine = startSound("mine.ogg");
    auto theirs = std::dynamic_pointer_cast<FakeSound>(other->play("theirs.mid", 0, Type::TRACK));
    other->update();
    EXPECT_EQ(MediaPlayer::size(), 2);

    MediaPlayer::mute(true);
    EXPECT_TRUE(mine->mute && theirs->mute);
    MediaPlayer::mute(false);
    EXPECT_FALSE(mine->mute || theirs->mute);

    MediaPlayer::Deactivate();
    EXPECT_TRUE(mine->paused() && theirs->paused());
    MediaPlayer::Activate();
    EXPECT_FALSE(mine->paused() || theirs->paused());

    MediaPlayer::setVolume(Type::TRACK, 0.5f);
    EXPECT_FLOAT_EQ(theirs->volume, 0.5f);
    // Writes the volume as text to the storage. Reset then returns the class to 1.0 but leaves the
    // storage installed, so loadPrefs can bring back 0.5.
    MediaPlayer::savePrefs();
    EXPECT_EQ(storage->table().at("Media.volume.tracks"), "0.5");
    MediaPlayer::Reset();
    EXPECT_EQ(MediaPlayer::size(), 0) << "Reset empties the desk";
    EXPECT_FLOAT_EQ(MediaPlayer::getVolume(Type::TRACK), 1.0f);
    MediaPlayer::loadPrefs();
    EXPECT_FLOAT_EQ(MediaPlayer::getVolume(Type::TRACK), 0.5f);
}

// --- finish events ---

TEST_F(MediaPlayerReportThreads, FinishEventReachesTheOwnerThroughTheQueue)
{
    auto owner = std::make_shared<RecordingOwner>();
    player->setParent(owner);
    auto event = std::make_shared<lumo::event::Event>(nullptr, 7);
    auto sound = std::dynamic_pointer_cast<FakeSound>(player->play("done.ogg", event));
    player->update();
    ASSERT_EQ(MediaPlayer::size(), 1);

    std::thread([&] { sound->end(); }).join();
    // The medium leaves the class-wide list as part of the report itself, while its event is still
    // waiting in the queue.
    EXPECT_EQ(MediaPlayer::size(), 0);
    EXPECT_TRUE(owner->events.empty()) << "not handled on the reporting thread";

    // Hands the queued event to the owner on the calling thread, here the test's own.
    Events::dispatch();
    ASSERT_EQ(owner->events.size(), 1u);
    EXPECT_EQ(owner->events[0], event);
    EXPECT_EQ(owner->threads[0], std::this_thread::get_id());
}

TEST_F(MediaPlayerTest, FinishEventIsDroppedWhenTheOwnerIsGone)
{
    auto owner = std::make_shared<RecordingOwner>();
    player->setParent(owner);
    auto sound = std::dynamic_pointer_cast<FakeSound>(
        player->play("done.ogg", std::make_shared<lumo::event::Event>(nullptr, 7)));
    player->update();
    // The player does not keep its owner alive: once the test lets go, getParent() is null, and
    // the end of the sound queues no event because nobody is left to receive it.
    owner.reset();
    EXPECT_EQ(player->getParent(), nullptr);

    sound->end();
    EXPECT_FALSE(Events::hasItems());
}

} // namespace
