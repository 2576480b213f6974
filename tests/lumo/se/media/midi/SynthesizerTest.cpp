#include "lumo/se/media/midi/Synthesizer.h"

#include "lumo/se/media/midi/MIDIExceptions.h"

#include "Rendering.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

using lumo::se::media::midi::MIDIUnavailableException;
using lumo::se::media::midi::ShortMessage;
using lumo::se::media::midi::Synthesizer;
using lumo::test::Rendering;

namespace {

namespace fs = std::filesystem;

// A folder of its own under the system's temporary folder, removed with its content.
class Folder {
public:
    Folder()
        : path(fs::temp_directory_path() / ("lumo-sf2-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name()))
    {
        fs::remove_all(path);
        fs::create_directories(path);
    }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
    ~Folder() { fs::remove_all(path); }

    std::string file(const std::string& name, const std::string& content = "not a sound font") const
    {
        std::ofstream(path / name) << content;
        return (path / name).string();
    }

    const fs::path path;
};

// The period, in frames, that the signal repeats most strongly with between two bounds: the lag of the largest
// normalised autocorrelation of the left channel.
std::size_t period(const std::vector<float>& stereo, std::size_t shortest, std::size_t longest)
{
    const std::size_t n = stereo.size() / 2 - longest;
    std::size_t best = 0;
    double bestScore = -1.0;
    for (std::size_t lag = shortest; lag <= longest; ++lag) {
        double sum = 0.0;
        for (std::size_t i = 0; i < n; ++i)
            sum += static_cast<double>(stereo[2 * i]) * stereo[2 * (i + lag)];
        if (sum > bestScore) {
            bestScore = sum;
            best = lag;
        }
    }
    return best;
}

} // namespace

TEST(Synthesizer, SoundFontsPreferTimGM6mbThenTheOthersByName)
{
    Folder folder;
    const std::string b = folder.file("b.sf2");
    const std::string tim = folder.file("TimGM6mb.sf2");
    const std::string a = folder.file("a.sf2");
    folder.file("notes.txt");
    EXPECT_EQ(Synthesizer::soundFonts(folder.path.string()), (std::vector<std::string>{tim, a, b}));

    fs::remove(tim);
    EXPECT_EQ(Synthesizer::soundFonts(folder.path.string()), (std::vector<std::string>{a, b}));
    EXPECT_TRUE(Synthesizer::soundFonts((folder.path / "missing").string()).empty());
}

TEST(Synthesizer, WithoutALoadableSoundFontMIDIIsUnavailable)
{
    Folder folder;
    const std::string broken = folder.file("broken.sf2");
    EXPECT_THROW(Synthesizer(44100, {}), MIDIUnavailableException);
    EXPECT_THROW(Synthesizer(44100, {broken}), MIDIUnavailableException);

    // A broken font before a good one: the good one is used.
    const auto fonts = Synthesizer::soundFonts();
    ASSERT_FALSE(fonts.empty());
    Synthesizer synthesizer(44100, {broken, fonts.front()});
    EXPECT_EQ(synthesizer.soundFont(), fonts.front());
    EXPECT_EQ(synthesizer.getChannelCount(), 16);
}

// The tone the player sounds: note 60, velocity 93, channel 4. It sounds at middle C's pitch, and it is channel 4
// that sounds, since silencing that channel's volume silences the tone.
TEST(Synthesizer, ToneOnChannelFourSoundsMiddleC)
{
    const auto tone = ShortMessage::create(ShortMessage::NOTE_ON, 4, 60, 93);
    {
        Rendering rendering;
        // An organ: a steady pitch.
        rendering.synthesizer->send(ShortMessage::create(ShortMessage::PROGRAM_CHANGE, 4, 19, 0));
        rendering.synthesizer->send(tone);
        rendering.pump(Rendering::RATE / 10);
        const auto out = rendering.pump(Rendering::RATE / 5);
        EXPECT_GT(Rendering::rms(out), 1e-3);
        // 44100 / 261.63 Hz = 168.6 frames.
        const std::size_t lag = period(out, 120, 250);
        EXPECT_GE(lag, 167u);
        EXPECT_LE(lag, 170u);
    }
    {
        Rendering rendering;
        rendering.synthesizer->send(ShortMessage::create(ShortMessage::CONTROL_CHANGE, 4, 7, 0));
        rendering.synthesizer->send(tone);
        EXPECT_LT(Rendering::rms(rendering.pump(Rendering::RATE / 5)), 1e-6);
    }
}

TEST(Synthesizer, AFullQueueRefusesMoreMessages)
{
    Rendering rendering;
    const auto volume = ShortMessage::create(ShortMessage::CONTROL_CHANGE, 0, 7, 100);
    for (std::size_t i = 0; i < Synthesizer::QUEUE_SIZE; ++i)
        rendering.synthesizer->send(volume);
    EXPECT_THROW(rendering.synthesizer->send(volume), MIDIUnavailableException);

    rendering.block(); // the queue drains
    EXPECT_NO_THROW(rendering.synthesizer->send(volume));
}

TEST(ShortMessage, CreateChecksEveryValue)
{
    struct Case {
        int command, channel, data1, data2;
        bool valid;
    };
    const Case cases[] = {
        {0xB0, 0, 7, 127, true},
        {0xB0, 15, 7, 0, true},
        {0xC0, 3, 19, 999, true}, // one data byte: the second is not read
        {0xE0, 0, 127, 127, true},
        {0xB0, 0, 7, 128, false},
        {0xB0, 0, 7, -1, false},
        {0x90, 16, 60, 1, false},
        {0x90, -1, 60, 1, false},
        {0x90, 0, 128, 1, false},
        {0xF0, 0, 0, 0, false},
        {0x70, 0, 0, 0, false},
        {0x91, 0, 60, 1, false}, // the channel belongs in its own argument
    };
    for (const auto& c : cases) {
        if (c.valid) {
            const auto m = ShortMessage::create(c.command, c.channel, c.data1, c.data2);
            EXPECT_EQ(m.command(), c.command);
            EXPECT_EQ(m.channel(), c.channel);
            EXPECT_EQ(m.data1, c.data1);
            EXPECT_EQ(m.data2, ShortMessage::dataLength(m.status) == 1 ? 0 : c.data2);
        } else {
            EXPECT_THROW(ShortMessage::create(c.command, c.channel, c.data1, c.data2),
                         lumo::se::media::midi::InvalidMIDIDataException)
                << c.command << " " << c.channel << " " << c.data1 << " " << c.data2;
        }
    }
}
