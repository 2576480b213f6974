#include "lumo/se/media/midi/Synthesizer.h"

#include "lumo/se/media/midi/MIDIExceptions.h"
#include "lumo/se/media/midi/MetaEventListener.h"
#include "lumo/se/media/midi/Sequence.h"
#include "lumo/se/media/midi/Sequencer.h"
#include "lumo/se/media/midi/TempoMap.h"

#include "Rendering.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <unistd.h>

using lumo::se::media::midi::MetaEventListener;
using lumo::se::media::midi::MIDIUnavailableException;
using lumo::se::media::midi::Sequence;
using lumo::se::media::midi::Sequencer;
using lumo::se::media::midi::ShortMessage;
using lumo::se::media::midi::Synthesizer;
using lumo::se::media::midi::TempoMap;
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

// The bytes of a sound font with one preset (bank 0, program 0) of one instrument playing one short sample: it
// loads in a moment, so that a test can make many synthesizers.
std::string tinySoundFont()
{
    const auto u16 = [](std::string& to, std::uint32_t value) {
        to += static_cast<char>(value & 0xFF);
        to += static_cast<char>(value >> 8 & 0xFF);
    };
    const auto u32 = [&](std::string& to, std::uint32_t value) {
        u16(to, value & 0xFFFF);
        u16(to, value >> 16);
    };
    const auto name = [](std::string& to, std::string text) {
        text.resize(20, '\0');
        to += text;
    };
    const auto chunk = [&](const std::string& id, const std::string& body) {
        std::string out = id;
        u32(out, static_cast<std::uint32_t>(body.size()));
        return out + body;
    };
    // Pairs of 16-bit words: bags (generator and modulator index) and generators (operator and amount).
    const auto words = [&](std::initializer_list<std::uint32_t> values) {
        std::string out;
        for (auto value : values)
            u16(out, value);
        return out;
    };

    std::string info = "INFO";
    info += chunk("ifil", words({2, 1})) + chunk("isng", std::string("EMU8000\0", 8)) +
            chunk("INAM", std::string("tiny\0\0", 6));

    std::string samples;
    for (int i = 0; i < 64; ++i)
        u16(samples, i % 16 < 8 ? 8000 : 0x10000 - 8000);
    samples += std::string(2 * 46, '\0'); // the silence every sample is followed by
    const std::string data = "sdta" + chunk("smpl", samples);

    std::string presets;
    for (const auto& [title, bag] : {std::pair<const char*, int>{"tiny", 0}, {"EOP", 1}}) {
        name(presets, title);
        presets += words({0, 0, static_cast<std::uint32_t>(bag), 0, 0, 0, 0, 0, 0}); // program, bank, bag, 3 × 32 bits
    }
    std::string instruments;
    for (const auto& [title, bag] : {std::pair<const char*, int>{"tiny", 0}, {"EOI", 1}}) {
        name(instruments, title);
        u16(instruments, static_cast<std::uint32_t>(bag));
    }
    std::string headers;
    name(headers, "tiny");
    for (std::uint32_t value : {0u, 64u, 8u, 56u, 44100u}) // start, end, loop start, loop end, rate
        u32(headers, value);
    headers += std::string{static_cast<char>(60), '\0'} + words({0, 1}); // key 60, no correction, unlinked, mono
    headers += std::string(46, '\0');
    const std::string noModulator(10, '\0');
    const std::string patches =
        "pdta" + chunk("phdr", presets) + chunk("pbag", words({0, 0, 1, 0})) + chunk("pmod", noModulator) +
        chunk("pgen", words({41, 0, 0, 0})) + chunk("inst", instruments) + chunk("ibag", words({0, 0, 1, 0})) +
        chunk("imod", noModulator) + chunk("igen", words({53, 0, 0, 0})) + chunk("shdr", headers);

    return chunk("RIFF", "sfbk" + chunk("LIST", info) + chunk("LIST", data) + chunk("LIST", patches));
}

// Holds the synthesizer's event thread in the first end it is told of until it is let go, busy, so that the thread
// goes on the moment it is.
class HoldingListener : public MetaEventListener {
public:
    void meta(std::int32_t) override
    {
        if (entered.exchange(true))
            return;
        while (!released.load()) {}
    }

    std::atomic<bool> entered{false};
    std::atomic<bool> released{false};
};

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

// Synthesizers made and destroyed one after another while an end of their sequence is in flight, as when the program
// quits while its music ends: the event thread is held in telling the first end while a second comes, and is let go
// just before the synthesizer is destroyed, the delay between the two growing by a clock reading a round so that
// the destruction meets the thread at every point of its next turn. The destructor's wake-up is never lost (a lost one
// left it waiting for the event thread forever).
TEST(SynthesizerThreads, DestroyedWhileAnEndIsInFlight)
{
    Folder folder;
    const std::string font = folder.file("tiny.sf2", tinySoundFont());
    // 5208 microseconds: it ends within the first block.
    const auto sequence = std::make_shared<Sequence>(TempoMap::metrical(96), 1, std::vector<Sequence::Event>{}, 1);
    std::vector<float> out(2 * Rendering::BLOCK);
    for (int round = 0; round < 400; ++round) {
        auto synthesizer = std::make_shared<Synthesizer>(Rendering::RATE, std::vector<std::string>{font});
        auto holding = std::make_shared<HoldingListener>();
        {
            Sequencer sequencer(synthesizer);
            sequencer.open();
            sequencer.setSequence(sequence);
            sequencer.addMetaEventListener(holding);
            sequencer.start();
            synthesizer->mix(out.data(), Rendering::BLOCK, Rendering::RATE);
            while (!holding->entered.load())
                std::this_thread::yield();
            sequencer.start(); // from the end: it ends again at once
            synthesizer->mix(out.data(), Rendering::BLOCK, Rendering::RATE);
            EXPECT_FALSE(sequencer.isRunning());
        }
        holding->released.store(true);
        for (int step = 0; step < round % 64; ++step)
            (void)std::chrono::steady_clock::now();
        synthesizer.reset();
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
    const Case
        cases
            [] =
                {
                    {0xB0, 0, 7, 127, true},   {0xB0, 15, 7, 0, true},
                    {0xC0, 3, 19, 999, true}, // one data byte: the second is not read
                    {0xE0, 0, 127, 127, true}, {0xB0, 0, 7, 128, false},
                    {0xB0, 0, 7, -1, false},   {0x90, 16, 60, 1, false},
                    {0x90, -1, 60, 1, false},  {0x90, 0, 128, 1, false},
                    {0xF0, 0, 0, 0, false},    {0x70, 0, 0, 0, false},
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
