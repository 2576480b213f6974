/*
 * Checks how a line sound turns volume, gain, pan, balance, mute and pitch into control values of
 * its output line. The decibel conversion is tested on its own; the other tests share a fixture
 * that puts a raw sound on a manual mixer. Until prepare() has given the sound a line, its setters
 * change only the wanted values; afterwards they show on the line's controls. Line pool, mixer
 * output and player volumes outlive a test, so the fixture resets them.
 */
#include "lumo/se/media/LineSound.h"

#include "lumo/engine/MediaPlayer.h"
#include "lumo/se/media/Mixer.h"
#include "lumo/se/media/OutputLine.h"
#include "lumo/se/media/RawSound.h"

#include <gtest/gtest.h>

using lumo::se::media::AudioFormat;
using lumo::se::media::LineControl;
using lumo::se::media::LineManager;
using lumo::se::media::LineSound;
using lumo::se::media::Mixer;
using lumo::se::media::RawSound;

// The expected values follow 20 log10(0.9 × volume), held between -80 and 0 dB: volume 0.5 gives
// 20 log10(0.45) = -6.93575.
TEST(LineSound, GainToDB)
{
    struct Case {
        float volume;
        float db;
    };
    const Case cases[] = {
        {1.0f, -0.91515f}, {0.5f, -6.93575f}, {0.1f, -20.91515f}, {0.0f, -80.0f}, // log of 0
        {0.0001f, -80.0f},                                                        // -80.9 dB, clamped
        {-1.0f, -80.0f},                                                          // no logarithm at all
        {1.12f, 0.0f},                                                            // above 1/0.9
        {1.1f, -0.0873f},                                                         // just below it: 20 log10(0.99)
    };
    for (const auto& c : cases)
        EXPECT_NEAR(LineSound::GainToDB(c.volume), c.db, 1e-4f) << c.volume;
    EXPECT_EQ(LineSound::GAIN_DB_MIN, -80.0f);
    // This is the level of volume 1, 20 log10(0.9), not the ceiling: the 1.12 row goes past it to
    // 0 dB.
    EXPECT_NEAR(LineSound::GAIN_DB_MAX, -0.91515f, 1e-5f);
}

namespace {

// A pushed sound that holds a line of the pool's, on a manual mixer, without a worker.
class LineSoundControls : public ::testing::Test {
protected:
    void SetUp() override
    {
        LineManager::Pool::Clear();
        Mixer::setOutput(mixer);
    }

    void TearDown() override
    {
        // Runs in tests that never got a line and in one that has already released it, so
        // release() has to bear both.
        sound->release();
        LineManager::Pool::Clear();
        Mixer::setOutput(nullptr);
        lumo::engine::MediaPlayer::Reset();
    }

    // Needs a sound that holds a line: line() is null before prepare(), and nothing here checks
    // it.
    float value(LineControl::Type type) { return sound->line()->getControl(type)->getValue(); }

    std::shared_ptr<Mixer> mixer = Mixer::manual();
    std::shared_ptr<RawSound> sound = std::make_shared<RawSound>(AudioFormat::pcm(22050.0f, 16, 1, false));
};

} // namespace

TEST_F(LineSoundControls, WithoutALineOnlyTheWantedValuesChange)
{
    sound->setVolume(0.5f);
    sound->setPan(-0.5f);
    sound->setBalance(0.25f);
    sound->setMute(true);
    sound->setPitch(2.0f);
    const auto wanted = sound->wanted();
    EXPECT_NEAR(wanted.gainDb, -6.93575f, 1e-4f);
    EXPECT_EQ(wanted.pan, -0.5f);
    EXPECT_EQ(wanted.balance, 0.25f);
    EXPECT_TRUE(wanted.mute);
    EXPECT_EQ(wanted.pitch, 2.0f);
    EXPECT_EQ(sound->getControl(LineControl::Type::PAN), nullptr);
    // With no line to ask, get() hands back the value passed in.
    EXPECT_EQ(sound->get(7.0f, LineControl::Type::PAN), 7.0f);
    EXPECT_TRUE(sound->get(true, LineControl::Type::MUTE));
    EXPECT_FALSE(sound->set(0.5f, LineControl::Type::PAN));
}

TEST_F(LineSoundControls, ControlsReachTheLine)
{
    ASSERT_TRUE(sound->prepare(AudioFormat::pcm(22050.0f, 16, 1, false)));
    ASSERT_NE(sound->line(), nullptr);
    // Holding a line is enough to count as playing; no samples have been pushed yet.
    EXPECT_TRUE(sound->isPlaying());

    sound->setGain(0.5f);
    sound->setVolume(0.5f);
    EXPECT_NEAR(value(LineControl::Type::MASTER_GAIN), -12.9563f, 1e-3f); // 0.5 × 0.5
    sound->setPan(-0.5f);
    EXPECT_EQ(value(LineControl::Type::PAN), -0.5f);
    sound->setBalance(2.0f);
    EXPECT_EQ(value(LineControl::Type::BALANCE), 1.0f); // clamped to the control's range
    sound->setMute(true);
    EXPECT_TRUE(sound->line()->getControl(LineControl::Type::MUTE)->getBoolean());
    // The default passed is the opposite of the expected answer, so true can only come from the
    // line.
    EXPECT_TRUE(sound->get(false, LineControl::Type::MUTE));

    // Pitch scales the line's own rate, read once.
    sound->setPitch(2.0f);
    EXPECT_EQ(value(LineControl::Type::SAMPLE_RATE), 44100.0f);
    sound->setPitch(0.5f);
    // 0.5 × 22050, not half of the 44100 just set: pitch changes do not build up.
    EXPECT_EQ(value(LineControl::Type::SAMPLE_RATE), 11025.0f);
    EXPECT_EQ(sound->get(0.0f, LineControl::Type::SAMPLE_RATE), 11025.0f);
}

// While the sound plays, a new gain re-applies the volume of the sound's kind (not times the master volume).
TEST_F(LineSoundControls, GainFollowsTheVolumeOfTheSoundsKind)
{
    using lumo::engine::MediaPlayer;
    MediaPlayer::setVolume(0.25f);
    MediaPlayer::setVolume(lumo::media::Media::Type::SOUND, 0.5f);
    MediaPlayer::setVolume(lumo::media::Media::Type::TRACK, 0.8f);
    struct Case {
        std::int32_t tag;
        float volume;
    };
    // Tag 1 takes the SOUND volume, 2 the TRACK volume, 0 the general one. For tag 1 the level is
    // that of 0.5 × 0.5 = 0.25; with the master volume it would be 0.0625.
    const Case cases[] = {{1, 0.5f}, {2, 0.8f}, {0, 0.25f}};
    ASSERT_TRUE(sound->prepare(AudioFormat::pcm(22050.0f, 16, 1, false)));
    for (const auto& c : cases) {
        sound->setTag(c.tag);
        sound->setGain(0.5f);
        EXPECT_NEAR(value(LineControl::Type::MASTER_GAIN), LineSound::GainToDB(c.volume * 0.5f), 1e-5f) << c.tag;
    }
    // Not playing: the gain is kept for the next setVolume only.
    sound->release();
    sound->setGain(1.0f);
    // The level is that of 0.5 × 1; the loop's gain of 0.5, if still in force, would give that of
    // 0.25.
    sound->setVolume(0.5f);
    EXPECT_NEAR(sound->wanted().gainDb, LineSound::GainToDB(0.5f), 1e-5f);
}
