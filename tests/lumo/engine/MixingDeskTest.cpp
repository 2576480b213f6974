/*
 * Drives a mixing desk with fake media and reads back the volume, mute and commands each medium
 * was given. The desk combines its master setting with the one for the medium's kind: volumes
 * multiply, mutes are or-ed. Changes go at once to the media active on the desk, so a test adds
 * media first, changes the desk, then looks at the media. The preference tests add installed
 * services, whose storage holds the desk's values as text between saving and loading.
 */
#include "lumo/engine/MixingDesk.h"

#include "lumo/engine/Storage.h"
#include "lumo/test/FakeSound.h"
#include "lumo/test/InstalledServices.h"
#include "lumo/test/LogCapture.h"
#include "lumo/test/MemoryStorage.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using lumo::engine::MixingDesk;
using lumo::engine::Storage;
using lumo::test::FakeSound;
using Type = lumo::media::Media::Type;

// A desk of its own for every test, so nothing depends on the process's shared one.
class MixingDeskTest : public ::testing::Test {
protected:
    // A playing medium of the kind, active on the desk.
    std::shared_ptr<FakeSound> active(const std::string& name, std::int32_t kind)
    {
        auto medium = std::make_shared<FakeSound>(name);
        // The kind is set before the medium joins the desk, because the desk chooses the class
        // volume and mute by it.
        medium->setTag(kind);
        medium->process(lumo::media::Media::Cmd::START);
        desk.add(medium);
        return medium;
    }

    MixingDesk desk;
};

// --- the active media ---

TEST_F(MixingDeskTest, ListsEachActiveMediumOnceUntilRemovedOrReset)
{
    auto sound = active("a.ogg", Type::SOUND);
    // A second add of the same medium must not list it twice, or the size below would be 3.
    desk.add(sound);
    auto track = active("b.mid", Type::TRACK);
    EXPECT_EQ(desk.size(), 2);

    desk.remove(sound);
    EXPECT_EQ(desk.size(), 1);
    desk.setVolume(0.5f);
    EXPECT_FLOAT_EQ(track->volume, 0.5f);
    // -1 lies outside the range the desk clamps to, so it cannot be a volume that the desk gave.
    EXPECT_FLOAT_EQ(sound->volume, -1.0f) << "a removed medium is no longer mixed";

    // Together with the volume of 0.5 set above, this moves three settings off their defaults, so
    // that reset has something to undo.
    desk.setEnabled(false);
    desk.mute(true);
    desk.reset();
    EXPECT_EQ(desk.size(), 0);
    EXPECT_TRUE(desk.isEnabled());
    EXPECT_FALSE(desk.muted());
    EXPECT_FLOAT_EQ(desk.getVolume(), 1.0f);
}

// --- volumes and mutes ---

struct ClampCase {
    const char* name;
    std::function<void(MixingDesk&)> change;
    // 0 asks for the master volume.
    std::int32_t kind; // what getVolume is asked for
    float expected;
};

TEST_F(MixingDeskTest, VolumesAreClampedToTheUnitRange)
{
    // Each change starts from volumes of 1.0, so lowering the master by 2.0 reaches -1.0 and is
    // clamped to 0. NaN has a row of its own because every ordered comparison with it is false, so
    // a plain range check can let it through.
    const std::vector<ClampCase> cases = {
        {"sounds above one", [](MixingDesk& d) { d.setVolume(Type::SOUND, 2.0f); }, Type::SOUND, 1.0f},
        {"master below zero", [](MixingDesk& d) { d.setVolume(-0.5f); }, 0, 0.0f},
        {"master NaN", [](MixingDesk& d) { d.setVolume(std::numeric_limits<float>::quiet_NaN()); }, 0, 0.0f},
        {"tracks increased past one",
         [](MixingDesk& d) {
             d.setVolume(Type::TRACK, 0.9f);
             // 0.9 + 0.3 gives 1.2, which is clamped to 1.0.
             d.incVolume(Type::TRACK, 0.3f);
         },
         Type::TRACK, 1.0f},
        {"master decreased past zero", [](MixingDesk& d) { d.incVolume(-2.0f); }, 0, 0.0f},
        {"master increased",
         [](MixingDesk& d) {
             d.setVolume(0.25f);
             // 0.25 + 0.5 stays inside the range, so the exact sum is expected.
             d.incVolume(0.5f);
         },
         0, 0.75f},
        {"another kind stores nothing", [](MixingDesk& d) { d.setVolume(Type::VIDEO, 0.3f); }, Type::SOUND, 1.0f},
        {"another kind's increase leaves the master",
         [](MixingDesk& d) {
             d.setVolume(0.5f);
             // If a kind without a volume of its own fell through to the master, the result would
             // be 0.75 instead of 0.5.
             d.incVolume(Type::VIDEO, 0.25f);
         },
         0, 0.5f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Brings every volume back to 1.0, the value that the decreasing cases count from.
        desk.reset();
        c.change(desk);
        EXPECT_FLOAT_EQ(desk.getVolume(c.kind), c.expected);
    }
}

TEST_F(MixingDeskTest, AClassVolumeReachesOnlyItsKindAndAVideoCountsAsASound)
{
    auto sound = active("a.ogg", Type::SOUND);
    // The kind is a set of bits. The video carries the sound bit as well, and through it the
    // sounds' volume and mute apply.
    auto video = active("a.ogv", Type::VIDEO | Type::SOUND);
    auto track = active("a.mid", Type::TRACK);
    desk.setVolume(0.5f);
    EXPECT_FLOAT_EQ(sound->volume, 0.5f);
    EXPECT_FLOAT_EQ(track->volume, 0.5f);

    desk.setVolume(Type::TRACK, 0.8f);
    // Master 0.5 times tracks 0.8.
    EXPECT_FLOAT_EQ(track->volume, 0.4f);
    EXPECT_FLOAT_EQ(sound->volume, 0.5f) << "untouched by the tracks' volume";
    desk.setVolume(Type::SOUND, 0.5f);
    // Master 0.5 times sounds 0.5: the video follows the sounds' volume.
    EXPECT_FLOAT_EQ(video->volume, 0.25f);

    // A given value bypasses both stored volumes and is not kept, so the call without arguments
    // below brings back 0.5 * 0.5 = 0.25.
    desk.updateVolume(0.1f, Type::SOUND);
    EXPECT_FLOAT_EQ(sound->volume, 0.1f) << "exactly the value given";
    desk.updateVolume();
    EXPECT_FLOAT_EQ(sound->volume, 0.25f) << "the effective volume again";
    EXPECT_FLOAT_EQ(track->volume, 0.4f);
}

struct MuteCase {
    bool master, sounds, tracks;
    // What the media must end up with: the master or-ed with the mute of their own kind.
    bool soundMuted, trackMuted;
};

// In the last row the sounds are not muted themselves, yet a sound is silent because the master is
// on.
constexpr MuteCase muteCases[] = {
    {false, false, false, false, false}, {true, false, false, true, true}, {false, true, false, true, false},
    {false, false, true, false, true},   {true, false, true, true, true},
};

TEST_F(MixingDeskTest, EffectiveMuteIsMasterOrKind)
{
    for (const auto& c : muteCases) {
        SCOPED_TRACE(::testing::Message() << c.master << c.sounds << c.tracks);
        // Also takes the media of the row before off the desk and clears its mutes.
        desk.reset();
        auto sound = active("a.ogg", Type::SOUND);
        auto video = active("a.ogv", Type::VIDEO | Type::SOUND);
        auto track = active("a.mid", Type::TRACK);
        desk.mute(c.master);
        desk.muteSounds(c.sounds);
        desk.muteTracks(c.tracks);
        EXPECT_EQ(sound->mute, c.soundMuted);
        EXPECT_EQ(video->mute, c.soundMuted);
        EXPECT_EQ(track->mute, c.trackMuted);
        EXPECT_EQ(desk.muteOf(*sound), c.soundMuted);
        EXPECT_EQ(desk.muteOf(*track), c.trackMuted);

        // A medium that starts now is given the same.
        auto late = std::make_shared<FakeSound>("late.mid");
        late->setTag(Type::TRACK);
        // This medium is not added to the desk, so its mute can come from this call alone.
        desk.applyTo(*late);
        EXPECT_EQ(late->mute, c.trackMuted);

        // Pushing the opposite of the effective mute makes both this call and the restoring one
        // below visible in every row.
        desk.updateMute(!c.soundMuted, Type::SOUND);
        EXPECT_EQ(sound->mute, !c.soundMuted) << "exactly the value given";
        desk.updateMute();
        EXPECT_EQ(sound->mute, c.soundMuted) << "the effective mute again";
    }
}

// --- focus ---

TEST_F(MixingDeskTest, FocusLossPausesWhatPlaysAndGainResumesItOnce)
{
    // Whether a paused host medium still reports playing must not matter.
    for (const bool pauseStopsPlaying : {true, false}) {
        SCOPED_TRACE(pauseStopsPlaying);
        desk.reset();
        auto first = active("first.ogg", Type::SOUND);
        auto second = active("second.ogg", Type::TRACK);
        auto pausedByScreen = active("paused.ogg", Type::SOUND);
        for (const auto& s : {first, second, pausedByScreen})
            s->pauseStopsPlaying = pauseStopsPlaying;
        // This pause goes straight to the medium and not through the desk, as a screen would do
        // it.
        pausedByScreen->process(lumo::media::Media::Cmd::PAUSE);

        desk.deactivate();
        // The repeated loss must neither pause again nor forget which media the first one paused.
        // The repeated gain below must likewise not resume twice.
        desk.deactivate();
        EXPECT_EQ(first->count("PAUSE"), 1);
        EXPECT_EQ(second->count("PAUSE"), 1);

        desk.activate();
        desk.activate();
        EXPECT_EQ(first->count("RESUME"), 1);
        EXPECT_EQ(second->count("RESUME"), 1);
        EXPECT_FALSE(first->paused());
        // In the other pass the paused medium still reports that it plays, so nothing is expected
        // about whether the desk resumes it.
        if (pauseStopsPlaying) {
            EXPECT_EQ(pausedByScreen->count("RESUME"), 0);
            EXPECT_TRUE(pausedByScreen->paused()) << "paused by its screen, it stays paused";
        }
    }
}

// --- preferences ---

class MixingDeskPrefs : public MixingDeskTest {
protected:
    lumo::test::InstalledServices services;
};

TEST_F(MixingDeskPrefs, RoundTripThroughTheStorage)
{
    desk.setVolume(0.5f);
    desk.setVolume(Type::SOUND, 0.25f);
    desk.muteTracks(true);
    desk.mute(true);
    desk.savePrefs();

    const auto table = services.storage->table();
    EXPECT_EQ(table.at("Media.volume"), "0.5");
    EXPECT_EQ(table.at("Media.volume.sounds"), "0.25");
    // A volume that was not changed is written too, with its decimal part.
    EXPECT_EQ(table.at("Media.volume.tracks"), "1.0");
    EXPECT_EQ(table.at("Media.sounds.mute"), "false");
    EXPECT_EQ(table.at("Media.tracks.mute"), "true");

    // A second desk starts from the defaults, so its changed values can come from the storage
    // alone.
    MixingDesk fresh;
    fresh.loadPrefs();
    EXPECT_FLOAT_EQ(fresh.getVolume(), 0.5f);
    EXPECT_FLOAT_EQ(fresh.getVolume(Type::SOUND), 0.25f);
    EXPECT_FLOAT_EQ(fresh.getVolume(Type::TRACK), 1.0f);
    EXPECT_FALSE(fresh.soundsMuted());
    EXPECT_TRUE(fresh.tracksMuted());
    EXPECT_FALSE(fresh.muted()) << "the master mute is not stored";
}

struct StoredMuteCase {
    const char* text;
    bool muted;
};

constexpr StoredMuteCase storedMuteCases[] = {{"true", true}, {"TRUE", true}, {"True", true},
                                              {"yes", false}, {"1", false},   {"", false}};

TEST_F(MixingDeskPrefs, StoredMuteIsTrueInAnyLetterCaseOnly)
{
    for (const auto& c : storedMuteCases) {
        SCOPED_TRACE(c.text);
        // The group and the key are joined by a dot, which makes this the entry Media.sounds.mute.
        // The desk is not reset between rows, so "yes" must actively turn off the mute that "True"
        // left on.
        services.storage->write("Media", "sounds.mute", std::string(c.text));
        desk.loadPrefs();
        EXPECT_EQ(desk.soundsMuted(), c.muted);
    }
}

TEST_F(MixingDeskPrefs, NeedAStorage)
{
    // Without a storage both calls leave the desk as it is: the volume stays at 0.5 and does not
    // fall back to 1.0.
    Storage::Reset();
    desk.setVolume(0.5f);
    EXPECT_NO_THROW(desk.savePrefs());
    EXPECT_NO_THROW(desk.loadPrefs());
    EXPECT_FLOAT_EQ(desk.getVolume(), 0.5f);
}

// "0.5.1" begins with a valid number and "NaN" is accepted by many float parsers, yet both count
// as malformed.
constexpr const char* malformedVolumes[] = {"loud", "", "0.5.1", "NaN"};

TEST_F(MixingDeskPrefs, AMalformedStoredVolumeIsLoggedAndTheDefaultUsed)
{
    const auto& storage = services.storage;
    for (const char* text : malformedVolumes) {
        SCOPED_TRACE(text);
        desk.reset();
        storage->write("Media", "volume", std::string("0.5"));
        storage->write("Media", "volume.sounds", std::string(text));
        storage->write("Media", "tracks.mute", std::string("true"));
        // Moves the volume off its default, so that the 1.0 expected below shows the default being
        // put in and not the old value being kept.
        desk.setVolume(Type::SOUND, 0.1f);

        // Opened after the writes, so the single line counted below comes from loading.
        lumo::test::LogCapture log;
        ASSERT_NO_THROW(desk.loadPrefs());
        EXPECT_FLOAT_EQ(desk.getVolume(Type::SOUND), 1.0f);
        EXPECT_FLOAT_EQ(desk.getVolume(), 0.5f) << "the other preferences still load";
        EXPECT_TRUE(desk.tracksMuted());
        ASSERT_EQ(log.lines().size(), 1u);
        const std::string line = log.lines()[0];
        // Searching backwards from position 0 can match at the start alone, so this tests for a
        // prefix.
        EXPECT_EQ(line.rfind("[W]", 0), 0u) << line;
        EXPECT_NE(line.find("volume.sounds"), std::string::npos) << line;
        EXPECT_NE(line.find("\"" + std::string(text) + "\""), std::string::npos) << line;
    }
}

} // namespace
