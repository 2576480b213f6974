/*
 * Checks how EnableSounds turns its event ids into the mute state of MediaPlayer and of a sound
 * that is already on the shared mixing desk. The fixture opens the screen on a page without
 * buttons, so the tests send the ids straight to it. They expect to start unmuted.
 */
#include "game/screen/EnableSounds.h"

#include "ShellStage.h"

#include "lumo/engine/MediaPlayer.h"
#include "lumo/engine/MixingDesk.h"
#include "lumo/media/Media.h"
#include "lumo/test/FakeSound.h"

#include <gtest/gtest.h>

namespace {

using game::screen::EnableSounds;
using lumo::engine::MediaPlayer;
using lumo::media::Media;

class EnableSoundsTest : public game::screen::test::ShellStage {
protected:
    void SetUp() override
    {
        ShellStage::SetUp();
        source->add(EnableSounds::DEFAULT_XML, R"(<list id="page"/>)");
        open(screen);
        // Tagged as a track, the sound also falls under muteTracks, which one test combines with
        // the general mute.
        music->setTag(Media::Type::TRACK);
        lumo::engine::MixingDesk::shared().add(music);
    }

    std::shared_ptr<EnableSounds> screen = std::make_shared<EnableSounds>();
    std::shared_ptr<lumo::test::FakeSound> music = std::make_shared<lumo::test::FakeSound>("music.ogg");
};

TEST_F(EnableSoundsTest, TheChoiceMutesAndUnmutesWhatPlaysAtOnce)
{
    EXPECT_TRUE(send(*screen, EnableSounds::EVENT_ID_SOUND_OFF));
    EXPECT_TRUE(MediaPlayer::muted());
    EXPECT_TRUE(music->mute);
    EXPECT_TRUE(send(*screen, EnableSounds::EVENT_ID_SOUND_ON));
    EXPECT_FALSE(MediaPlayer::muted());
    EXPECT_FALSE(music->mute);
    EXPECT_FALSE(screen->closed()) << "the choice leaves the screen open";
}

TEST_F(EnableSoundsTest, SoundOnKeepsTheMusicMuteOfTheOptions)
{
    MediaPlayer::muteTracks(true);
    // Two mutes overlap from here on. Sound on lifts only the general one, so the track stays
    // silent.
    send(*screen, EnableSounds::EVENT_ID_SOUND_OFF);
    send(*screen, EnableSounds::EVENT_ID_SOUND_ON);
    EXPECT_TRUE(music->mute);
}

TEST_F(EnableSoundsTest, ZeroClosesAndOtherIdsAreLeft)
{
    EXPECT_FALSE(send(*screen, 7));
    EXPECT_FALSE(screen->closed());
    EXPECT_FALSE(MediaPlayer::muted());
    EXPECT_TRUE(send(*screen, 0));
    EXPECT_TRUE(screen->closed());
}

} // namespace
