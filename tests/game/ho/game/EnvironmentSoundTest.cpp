#include "game/ho/game/EnvironmentSound.h"

#include "ProgressStage.h"

#include "lumo/engine/MediaPlayer.h"
#include "lumo/test/FakeHostPlayer.h"
#include "lumo/test/FakeSound.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace game::ho::game::test {
namespace {

using lumo::test::FakeHostPlayer;
using lumo::test::FakeSound;

// A scene that owns an ambient sound and runs it every frame, as the scene screens do.
class AmbientScreen : public BareScreen {
public:
    bool update(std::int64_t dt) override
    {
        const bool done = BareScreen::update(dt);
        sound.update(dt);
        return done;
    }

    EnvironmentSound sound;
};

// Ambient sound on the progress state of episode 1, with a host-like player, 100-ms frames and a random source
// that always draws 0 and counts its draws.
class EnvironmentSoundTest : public ProgressStage {
protected:
    void SetUp() override
    {
        ProgressStage::SetUp();
        lumo::engine::MediaPlayer::Init(host);
        EnvironmentSound::setRandom([this](std::int32_t /*bound*/) {
            ++draws;
            return 0;
        });
        scene = open(std::make_shared<AmbientScreen>());
        manager->updateTo(now);
    }

    void TearDown() override
    {
        scene->sound.destroy();
        scene.reset();
        EnvironmentSound::setRandom(nullptr);
        EnvironmentSound::setTimeouts(EnvironmentSound::DEFAULT_MIN_TIMEOUT, EnvironmentSound::DEFAULT_MAX_TIMEOUT);
        ProgressStage::TearDown();
    }

    // The playlist of location loc: a "playlist" element with the given attributes around the tracks' elements.
    void playlist(int loc, const std::string& attributes, const std::vector<std::string>& tracks)
    {
        std::string xml = "<playlist " + attributes + ">";
        for (const std::string& name : tracks)
            xml += "<track src=\"" + name + "\"/>";
        source->add("sound/env/L" + std::to_string(loc) + "/playlist.xml", xml + "</playlist>");
    }

    void music(int episode) { source->add("music/game/episode" + std::to_string(episode) + ".ogg", "ogg"); }

    static std::string musicName(int episode) { return "music/game/episode" + std::to_string(episode) + ".ogg"; }

    // The episode whose music last led the order.
    static void musicLedBy(int episode) { HOI1::episode()->get("episodemusic")->set(static_cast<float>(episode)); }

    void frame()
    {
        now += 100;
        manager->updateTo(now);
    }

    std::shared_ptr<FakeHostPlayer> ambient() const
    {
        return std::dynamic_pointer_cast<FakeHostPlayer>(scene->sound.player());
    }

    std::vector<std::shared_ptr<FakeSound>> made() const
    {
        const auto player = ambient();
        return player ? player->sounds() : std::vector<std::shared_ptr<FakeSound>>{};
    }

    // The frames until the ambient player makes its next sound, counting the one that makes it; -1 when none comes
    // within limit frames.
    int framesToNextTrack(int limit = 200)
    {
        const std::size_t before = made().size();
        for (int n = 1; n <= limit; ++n) {
            frame();
            if (made().size() > before)
                return n;
        }
        return -1;
    }

    // Waits for the next track, lets it start and plays it to its end in the following frame; its name, or
    // "(none)" when no track came.
    std::string playNextTrack()
    {
        if (framesToNextTrack() < 0)
            return "(none)";
        const std::shared_ptr<FakeSound> current = made().back();
        frame(); // the player carries out its START
        current->end();
        frame(); // the ambient sound sees the end
        return current->src;
    }

    std::vector<std::string> playTracks(std::size_t count)
    {
        std::vector<std::string> names;
        while (names.size() < count)
            names.push_back(playNextTrack());
        return names;
    }

    const std::shared_ptr<FakeHostPlayer> host = std::make_shared<FakeHostPlayer>();
    std::shared_ptr<AmbientScreen> scene;
    int draws = 0;
};

struct OrderCase {
    const char* what;
    bool withMusic;
    std::vector<std::string> tracks;
    std::vector<std::string> expected; // one cycle; "M" is the episode's music
    int draws;
};

// Each round swaps every place from the first free one with the place drawn (0 here): without the music that
// turns the order one place to the right, with the music first a draw of 0 moves to place 1, which turns the places
// behind the music. Twenty rounds leave what 20 modulo the number of turned places says.
const OrderCase orderCases[] = {
    {"three tracks, turned twice", false, {"a", "b", "c"}, {"b", "c", "a"}, 60},
    {"music and two tracks, turned 20 = 0 times", true, {"a", "b"}, {"M", "a", "b"}, 40},
    {"music and three tracks, turned twice", true, {"a", "b", "c"}, {"M", "b", "c", "a"}, 60},
    {"music and one track: place 1 swaps with itself", true, {"a"}, {"M", "a"}, 20},
    {"music alone: nothing to shuffle", true, {}, {"M"}, 0},
};

TEST_F(EnvironmentSoundTest, PlaysTheShuffledOrderAndRepeatsIt)
{
    // Each case has an episode and a location of its own, so no file of an earlier case is found.
    int episode = 0;
    for (const OrderCase& c : orderCases) {
        SCOPED_TRACE(c.what);
        ++episode;
        draws = 0;
        if (c.withMusic) {
            music(episode);
            musicLedBy(0);
        } else {
            musicLedBy(episode);
        }
        playlist(episode, "", c.tracks);
        scene->sound.init(episode, episode);
        EXPECT_EQ(draws, c.draws);

        std::vector<std::string> expected;
        for (const std::string& name : c.expected)
            expected.push_back(name == "M" ? musicName(episode) : name);
        // The order repeats unchanged: the next cycle starts with the same track.
        expected.push_back(expected.front());
        EXPECT_EQ(playTracks(expected.size()), expected);
    }
}

struct PauseCase {
    const char* what;
    const char* attributes; // of the playlist element
    int frames;             // from the frame that sees the end to the one that starts the next track
};

// 100-ms frames: a pause of p ms is counted by p / 100 frames, and the frame after them starts the track.
const PauseCase pauseCases[] = {
    {"the start values, drawing 0", "", 51},
    {"a range of one", R"(min_timeout="2000" max_timeout="2001")", 21},
    {"no range: the shortest pause", R"(min_timeout="3000" max_timeout="3000")", 31},
    {"an upside-down range: the shortest pause", R"(min_timeout="3000" max_timeout="1000")", 31},
};

TEST_F(EnvironmentSoundTest, WaitsThePauseBetweenTracks)
{
    for (const PauseCase& c : pauseCases) {
        SCOPED_TRACE(c.what);
        EnvironmentSound::setTimeouts(EnvironmentSound::DEFAULT_MIN_TIMEOUT, EnvironmentSound::DEFAULT_MAX_TIMEOUT);
        musicLedBy(1);
        playlist(1, c.attributes, {"a"});
        scene->sound.init(1, 1);
        EXPECT_EQ(framesToNextTrack(), 1) << "the first track starts at once";
        frame();
        made().back()->end();
        frame();
        EXPECT_EQ(framesToNextTrack(), c.frames);
    }
}

TEST_F(EnvironmentSoundTest, KeepsLimitsForLaterPlaylists)
{
    musicLedBy(1);
    playlist(1, R"(min_timeout="2000" max_timeout="2001")", {"a"});
    playlist(2, "", {"b"});
    playlist(3, R"(max_timeout="2500")", {"c"});

    scene->sound.init(1, 1);
    scene->sound.init(1, 2);
    EXPECT_EQ(EnvironmentSound::minTimeout(), 2000);
    EXPECT_EQ(EnvironmentSound::maxTimeout(), 2001);
    EXPECT_EQ(playNextTrack(), "b");
    EXPECT_EQ(framesToNextTrack(), 21);

    scene->sound.init(1, 3);
    EXPECT_EQ(EnvironmentSound::minTimeout(), 2000);
    EXPECT_EQ(EnvironmentSound::maxTimeout(), 2500);
}

TEST_F(EnvironmentSoundTest, ALimitThatIsNoIntegerIsReportedAndKept)
{
    musicLedBy(1);
    playlist(1, R"(min_timeout="2000" max_timeout="2001")", {"a"});
    playlist(2, R"(min_timeout="soon" max_timeout="4294967296")", {"b"});
    scene->sound.init(1, 1);
    log.clear();

    scene->sound.init(1, 2);
    EXPECT_EQ(EnvironmentSound::minTimeout(), 2000);
    EXPECT_EQ(EnvironmentSound::maxTimeout(), 2001);
    std::vector<std::string> lines;
    for (const std::string& line : log.lines()) {
        if (line.starts_with("[E]"))
            lines.push_back(line);
    }
    ASSERT_EQ(lines.size(), 2u);
    for (const auto& [line, attribute] : {std::pair{lines[0], "min_timeout"}, std::pair{lines[1], "max_timeout"}}) {
        EXPECT_NE(line.find("sound/env/L2/playlist.xml"), std::string::npos) << line;
        EXPECT_NE(line.find(attribute), std::string::npos) << line;
    }
    EXPECT_EQ(playNextTrack(), "b");
}

TEST_F(EnvironmentSoundTest, TakesTrackElementsInAnyCaseWithANonEmptySource)
{
    musicLedBy(1);
    source->add("sound/env/L1/playlist.xml", R"(<PlayList min_timeout="100" max_timeout="100">
        <track src=""/><track/><TRACK src="b"/><sound src="x"/><Track src="c"/></PlayList>)");
    scene->sound.init(1, 1);
    EXPECT_EQ(EnvironmentSound::minTimeout(), 100) << "the playlist element in another case counts";
    EXPECT_EQ(playTracks(4), (std::vector<std::string>{"b", "c", "b", "c"}));
}

struct EpisodeCase {
    int episode;
    int loc;
    const char* first; // "M" for the episode's music
};

// The value that remembers the music starts at 0, as for a new profile.
const EpisodeCase episodeCases[] = {
    {1, 1, "M"},              // the first scene of episode 1
    {1, 2, "a"},              // shuffled among the tracks: the order 1, 2, 0
    {1, 1, "a"}, {2, 1, "M"}, // a change of episode
    {2, 2, "a"}, {1, 1, "M"}, // back again is a change too
};

TEST_F(EnvironmentSoundTest, PutsTheMusicFirstOncePerChangeOfEpisode)
{
    music(1);
    music(2);
    playlist(1, "", {"a", "b"});
    playlist(2, "", {"a", "b"});
    for (const EpisodeCase& c : episodeCases) {
        SCOPED_TRACE("episode " + std::to_string(c.episode) + ", location " + std::to_string(c.loc));
        scene->sound.init(c.episode, c.loc);
        EXPECT_EQ(HOI1::episode()->get("episodemusic")->get(), static_cast<float>(c.episode));
        EXPECT_EQ(playNextTrack(), std::string(c.first) == "M" ? musicName(c.episode) : c.first);
    }
}

TEST_F(EnvironmentSoundTest, AMissingMusicStillTakesTheHead)
{
    // Without its file the music's place goes to the first track, and the episode counts as heard.
    playlist(1, "", {"a", "b", "c"});
    scene->sound.init(1, 1);
    EXPECT_EQ(HOI1::episode()->get("episodemusic")->get(), 1.0f);
    EXPECT_EQ(playTracks(3), (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(EnvironmentSoundTest, PauseAndResumeContinueTheTrackAndTheWait)
{
    musicLedBy(1);
    playlist(1, "", {"a", "b", "c"});
    scene->sound.init(1, 1);
    ASSERT_EQ(framesToNextTrack(), 1);
    frame();
    const std::shared_ptr<FakeSound> first = made().back();
    ASSERT_TRUE(first->playing);

    scene->sound.pause();
    EXPECT_TRUE(first->paused());
    for (int n = 0; n < 100; ++n)
        frame();
    scene->sound.resume();
    frame();
    EXPECT_FALSE(first->paused());
    EXPECT_TRUE(first->isPlaying());
    EXPECT_EQ(first->count("STOP"), 0);
    EXPECT_EQ(made().size(), 1u) << "the same track goes on";

    // Frames while paused do not count towards the pause between tracks.
    first->end();
    for (int n = 0; n < 11; ++n) // the end seen, then 1000 ms
        frame();
    scene->sound.pause();
    for (int n = 0; n < 100; ++n)
        frame();
    scene->sound.resume();
    EXPECT_EQ(framesToNextTrack(), 41);
}

TEST_F(EnvironmentSoundTest, AStoppedTrackIsFollowedByTheNextAfterResume)
{
    musicLedBy(1);
    playlist(1, "", {"a", "b", "c"});
    scene->sound.init(1, 1);
    ASSERT_EQ(framesToNextTrack(), 1);
    frame();
    const std::shared_ptr<FakeSound> killed = made().back();

    scene->sound.stop();
    EXPECT_FALSE(killed->playing);
    EXPECT_FALSE(killed->isFinished()) << "killed, not played to its end";
    for (int n = 0; n < 100; ++n)
        frame();
    EXPECT_EQ(made().size(), 1u) << "stopped: nothing plays";

    scene->sound.resume();
    EXPECT_EQ(framesToNextTrack(), 51);
    EXPECT_EQ(made().back()->src, "c") << "the next place of the order 1, 2, 0";
}

TEST_F(EnvironmentSoundTest, NoTracksIsSilence)
{
    musicLedBy(1);
    playlist(1, R"(min_timeout="0" max_timeout="0")", {""});
    scene->sound.init(1, 1);
    EXPECT_EQ(framesToNextTrack(50), -1);
}

TEST_F(EnvironmentSoundTest, ATrackThePlayerCannotMakeIsSkipped)
{
    musicLedBy(1);
    playlist(1, "", {"missing-a", "b", "c"});
    scene->sound.init(1, 1);
    // The order 1, 2, 0: b, c, then the missing one is passed over at once for b again.
    EXPECT_EQ(playTracks(2), (std::vector<std::string>{"b", "c"}));
    EXPECT_EQ(framesToNextTrack(), 52);
    EXPECT_EQ(made().back()->src, "b");
}

TEST_F(EnvironmentSoundTest, AMissingPlaylistLeavesItInactive)
{
    music(1);
    scene->sound.init(1, 9);
    EXPECT_EQ(HOI1::episode()->get("episodemusic")->get(), 0.0f) << "untouched";
    EXPECT_EQ(framesToNextTrack(50), -1);
    const std::vector<std::string> lines = complaints();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("file sound/env/L9/playlist.xml not found on path: "), std::string::npos) << lines[0];
}

TEST_F(EnvironmentSoundTest, WithoutAnInstalledPlayerNothingPlays)
{
    lumo::engine::MediaPlayer::Reset();
    playlist(1, "", {"a"});
    scene->sound.init(1, 1);
    EXPECT_EQ(scene->sound.player(), nullptr);
    scene->sound.pause();
    scene->sound.resume();
    scene->sound.stop();
    scene->sound.resume();
    for (int n = 0; n < 3; ++n)
        frame();
    scene->sound.destroy();
    EXPECT_TRUE(logged("AudioPlayer not initialized"));
}

TEST_F(EnvironmentSoundTest, ASecondSetUpStopsTheFirstPlayer)
{
    musicLedBy(1);
    playlist(1, "", {"a"});
    scene->sound.init(1, 1);
    ASSERT_EQ(framesToNextTrack(), 1);
    frame();
    const std::shared_ptr<FakeHostPlayer> before = ambient();
    const std::shared_ptr<FakeSound> old = made().back();

    scene->sound.init(1, 1);
    EXPECT_FALSE(old->playing);
    EXPECT_NE(ambient(), before);
    EXPECT_EQ(framesToNextTrack(), 1) << "the new set-up starts without a pause";
    frame();
    const std::shared_ptr<FakeSound> current = made().back();

    scene->sound.destroy();
    EXPECT_FALSE(current->playing);
    EXPECT_EQ(scene->sound.player(), nullptr);
    frame(); // nothing left to run
}

} // namespace
} // namespace game::ho::game::test
