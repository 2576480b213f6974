/*
 * Checks how an output line turns PCM bytes into sound by pumping the mixer by hand, so no sound
 * device or real time decides the outcome. A test writes bytes to a line, pulls frames out of the
 * mix as interleaved stereo floats, and compares them, the play position and the free space with
 * exact figures. Lines must be opened and then started before anything sounds, and bytes leave the
 * queue just as far as the mix is pumped. The threaded tests put a blocking write or drain on a
 * second thread while the main thread pumps or interrupts the line.
 */
#include "lumo/se/media/OutputLine.h"

#include "lumo/core/Exceptions.h"
#include "lumo/se/media/LineUnavailableException.h"
#include "lumo/se/media/Mixer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

using lumo::se::media::AudioFormat;
using lumo::se::media::LineControl;
using lumo::se::media::LineInfo;
using lumo::se::media::Mixer;
using lumo::se::media::OutputLine;

namespace {

// The last argument selects big-endian, so both formats are little-endian, as bytesOf writes them.
// A frame is 4 bytes in stereo16 and 2 bytes in mono16; the byte counts in the tests follow from
// that.
const AudioFormat stereo16 = AudioFormat::pcm(44100.0f, 16, 2, false);
const AudioFormat mono16 = AudioFormat::pcm(44100.0f, 16, 1, false);

// Little-endian 16-bit samples as bytes.
std::vector<std::uint8_t> bytesOf(const std::vector<std::int16_t>& samples)
{
    std::vector<std::uint8_t> bytes;
    for (std::int16_t s : samples) {
        // Going through the unsigned type makes the shift below bring in zeros for negative
        // samples too: -8192 becomes 0xE000 and is stored as 0x00, 0xE0.
        const auto u = static_cast<std::uint16_t>(s);
        bytes.push_back(static_cast<std::uint8_t>(u & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(u >> 8));
    }
    return bytes;
}

// frames mono samples counting up from first, one step per frame.
std::vector<std::uint8_t> ramp(std::int16_t first, std::size_t frames)
{
    // ramp(100, 20) gives 100 to 119. As each frame has its own value, a lost, repeated or
    // reordered frame shows up in the output.
    std::vector<std::int16_t> samples;
    for (std::size_t i = 0; i < frames; ++i)
        samples.push_back(static_cast<std::int16_t>(first + static_cast<std::int16_t>(i)));
    return bytesOf(samples);
}

// Returns the number of bytes the line accepted. The call blocks while the buffer is full, so a
// test that writes more than fits needs another thread to pump or interrupt the line.
std::int32_t writeAll(OutputLine& line, const std::vector<std::uint8_t>& bytes)
{
    return line.write(bytes.data(), 0, static_cast<std::int32_t>(bytes.size()));
}

// A manual mixer with one open line. The mixer must be declared before the line, because members
// are initialised in declaration order and the line is obtained from the mixer. Holding it here
// also keeps it alive, which a line needs in order to open.
struct Rig {
    std::shared_ptr<Mixer> mixer = Mixer::manual();
    std::shared_ptr<OutputLine> line;

    // bufferSize is in bytes. The line is open but not started afterwards, so each test decides
    // when playing begins.
    explicit Rig(const AudioFormat& format, std::int32_t bufferSize = 4096)
        : line(mixer->getLine(LineInfo(format, bufferSize, bufferSize)))
    {
        line->open(format, bufferSize);
    }

    // The mix has two floats per frame whatever the line's channel count: frame i has its left
    // value at 2 * i and its right value at 2 * i + 1.
    std::vector<float> pump(std::size_t frames)
    {
        std::vector<float> out(2 * frames);
        mixer->pump(out.data(), frames);
        return out;
    }
};

} // namespace

TEST(OutputLine, PositionAndFreeSpaceFollowWhatIsPlayed)
{
    Rig rig(stereo16);
    OutputLine& line = *rig.line;
    EXPECT_TRUE(line.isOpen());
    EXPECT_EQ(line.getBufferSize(), 4096);
    EXPECT_EQ(line.available(), 4096);

    // 400 stereo frames of 4 bytes make 1600 bytes, which fit without blocking. The sample 16384
    // is half of 32768 and so sounds as 0.5.
    EXPECT_EQ(writeAll(line, bytesOf(std::vector<std::int16_t>(2 * 400, 16384))), 1600);
    EXPECT_EQ(line.available(), 4096 - 1600);

    // Not started: nothing is taken, nothing sounds.
    EXPECT_EQ(rig.pump(100), std::vector<float>(200, 0.0f));
    EXPECT_EQ(line.getFramePosition(), 0);
    EXPECT_FALSE(line.isActive());

    line.start();
    EXPECT_TRUE(line.isActive());
    EXPECT_EQ(rig.pump(100), std::vector<float>(200, 0.5f));
    EXPECT_EQ(line.getFramePosition(), 100);
    // The 100 frames played gave back 400 bytes, which leaves 1200 of the 1600 queued.
    EXPECT_EQ(line.available(), 4096 - 1200);

    // Stopping pauses where it is.
    line.stop();
    rig.pump(100);
    EXPECT_EQ(line.getFramePosition(), 100);
    line.start();

    // Asking for more than is queued plays the rest and then silence; the position counts what was played.
    const auto out = rig.pump(400);
    // 300 of the 400 frames were left, so index 299 is the last one that sounds and 300 the first
    // silent one.
    EXPECT_EQ(out[2 * 299], 0.5f);
    EXPECT_EQ(out[2 * 300], 0.0f);
    // 100 frames from the first pump and 300 from this one; the 100 silent frames at the end do
    // not count.
    EXPECT_EQ(line.getFramePosition(), 400);
    EXPECT_EQ(line.getLongFramePosition(), 400);
    // Integer division drops the fraction: 400 frames at 44100 Hz are 9070 microseconds.
    EXPECT_EQ(line.getMicrosecondPosition(), 400 * 1000000LL / 44100);
    EXPECT_EQ(line.available(), 4096);
    // Running and active differ here: the line is still started, but with an empty queue it is no
    // longer active.
    EXPECT_FALSE(line.isActive());
    EXPECT_TRUE(line.isRunning());

    // Flush drops what is queued and restarts the position.
    writeAll(line, bytesOf(std::vector<std::int16_t>(2 * 10, 100)));
    // Nothing has stopped the line since its last start, so the ten frames just written would
    // sound in the pump below if flush left them queued.
    line.flush();
    EXPECT_EQ(line.getFramePosition(), 0);
    EXPECT_EQ(line.available(), 4096);
    EXPECT_EQ(rig.pump(10), std::vector<float>(20, 0.0f));
}

// Closing gives up the mixer input and the queued sound; the same object can then be opened again
// with another format and buffer size.
TEST(OutputLine, CloseDetachesAndReopenStartsAfresh)
{
    Rig rig(stereo16);
    OutputLine& line = *rig.line;
    EXPECT_EQ(rig.mixer->inputCount(), 1u);
    line.start();
    writeAll(line, bytesOf(std::vector<std::int16_t>(2 * 50, 1000)));
    rig.pump(20);
    // 30 of the 50 frames are still queued at this point. They must not turn up after the line is
    // reopened.
    line.close();
    EXPECT_FALSE(line.isOpen());
    EXPECT_FALSE(line.isRunning());
    EXPECT_EQ(rig.mixer->inputCount(), 0u);
    EXPECT_EQ(line.available(), 0);
    // Writing to a closed line takes nothing and returns 0; it neither blocks nor throws.
    EXPECT_EQ(writeAll(line, bytesOf({1, 2})), 0);
    line.close(); // twice is harmless

    line.open(mono16, 1000);
    EXPECT_EQ(line.getBufferSize(), 1000);
    EXPECT_EQ(line.getFormat(), mono16);
    EXPECT_EQ(line.getFramePosition(), 0);
    // Closing ended the running state, so the reopened line has to be started again before it
    // sounds.
    line.start();
    writeAll(line, bytesOf({8192, -8192}));
    // 8192 / 32768 is 0.25, and the single channel goes to both sides of the mix.
    EXPECT_EQ(rig.pump(2), (std::vector<float>{0.25f, 0.25f, -0.25f, -0.25f}));
}

TEST(OutputLine, BufferSizes)
{
    struct Case {
        const char* why;
        LineInfo info;
        std::int32_t requested;
        std::int32_t expected;
    };
    // Sizes are in bytes with 4-byte frames: 4099 is rounded down to 4096, while 1 is raised to 4
    // because rounding down would leave no buffer. Half a second is 22050 frames, or 88200 bytes.
    const Case cases[] = {
        {"whole frames only", LineInfo(stereo16), 4099, 4096},
        {"at least one frame", LineInfo(stereo16), 1, 4},
        {"unspecified: the description's largest", LineInfo(stereo16, 2048, 8192), OutputLine::NOT_SPECIFIED, 8192},
        {"unspecified without one: half a second", LineInfo(stereo16), OutputLine::NOT_SPECIFIED, 22050 * 4},
    };
    auto mixer = Mixer::manual();
    for (const auto& c : cases) {
        auto line = mixer->getLine(c.info);
        line->open(stereo16, c.requested);
        EXPECT_EQ(line->getBufferSize(), c.expected) << c.why;
        EXPECT_EQ(line->available(), c.expected) << c.why;
        line->close();
    }
}

TEST(OutputLine, RefusedFormatsAndWrites)
{
    auto mixer = Mixer::manual();
    const AudioFormat twelveBit(AudioFormat::Encoding::PCM_SIGNED, 44100.0f, 12, 2, 4, 44100.0f, false);
    const AudioFormat sixChannels = AudioFormat::pcm(44100.0f, 16, 6, false);
    // An unplayable format in the description is refused as soon as the line is requested. A
    // description without a format passes, and the refusal then comes from open.
    EXPECT_THROW(mixer->getLine(LineInfo(twelveBit)), lumo::core::IllegalArgumentException);
    auto line = mixer->getLine(LineInfo());
    EXPECT_THROW(line->open(), lumo::core::IllegalArgumentException); // no format to open with
    EXPECT_THROW(line->open(sixChannels), lumo::core::IllegalArgumentException);
    EXPECT_FALSE(line->isOpen());

    // The two refused calls to open leave the line usable, so a valid format still opens it.
    line->open(stereo16, 64);
    const std::uint8_t bytes[6] = {};
    EXPECT_THROW(line->write(bytes, 0, 6), lumo::core::IllegalArgumentException); // a frame and a half
    EXPECT_THROW(line->write(bytes, -1, 4), lumo::core::IllegalArgumentException);
    // Only the length has to be a whole number of frames; the offset of 2 is not a multiple of 4,
    // and the write ends exactly at the end of the array.
    EXPECT_EQ(line->write(bytes, 2, 4), 4);

    // A line whose mixer is gone cannot open; a full mixer has no room for it.
    auto orphan = Mixer::manual()->getLine(LineInfo(stereo16));
    // The temporary pointer to the mixer is gone once the statement above ends, and the line does
    // not keep its mixer alive. Requesting the line worked; opening it is what fails.
    EXPECT_THROW(orphan->open(stereo16), lumo::se::media::LineUnavailableException);
}

TEST(OutputLine, MixerWithoutRoomRefusesToOpen)
{
    auto mixer = Mixer::manual();
    std::vector<std::shared_ptr<OutputLine>> lines;
    for (std::size_t i = 0; i < Mixer::MAX_INPUTS; ++i) {
        lines.push_back(mixer->getLine(LineInfo(stereo16)));
        lines.back()->open(stereo16, 64);
    }
    std::string failure;
    EXPECT_FALSE(mixer->canOpenLine(failure));
    EXPECT_NE(failure.find("no room"), std::string::npos) << failure;
    // Closing is enough to free the input, although the vector still holds the line object.
    lines.back()->close();
    EXPECT_TRUE(mixer->canOpenLine(failure));
}

// One frame of each format, and what it sounds as on the left and right.
TEST(OutputLine, DecodesEveryPlayableFormat)
{
    using E = AudioFormat::Encoding;
    struct Case {
        const char* name;
        AudioFormat format;
        std::vector<std::uint8_t> frame;
        float left;
        float right;
    };
    // Signed samples are divided by half their range, unsigned ones are first shifted by it: 0xC0
    // is -64 / 128 = -0.5 as s8, but (192 - 128) / 128 = 0.5 as u8. In s24 le the last byte is the
    // highest, so 0xE00000 is -0x200000 / 0x800000 = -0.25.
    const Case cases[] = {
        {"s8 mono", AudioFormat(E::PCM_SIGNED, 44100, 8, 1, 1, 44100, false), {0xC0}, -0.5f, -0.5f},
        {"u8 stereo", AudioFormat(E::PCM_UNSIGNED, 44100, 8, 2, 2, 44100, false), {0xC0, 0x00}, 0.5f, -1.0f},
        {"s16 le", stereo16, {0x00, 0x40, 0x00, 0x80}, 0.5f, -1.0f},
        {"s16 be", AudioFormat::pcm(44100, 16, 2, true), {0x40, 0x00, 0x80, 0x00}, 0.5f, -1.0f},
        {"u16 le", AudioFormat(E::PCM_UNSIGNED, 44100, 16, 1, 2, 44100, false), {0x00, 0xC0}, 0.5f, 0.5f},
        {"u16 be", AudioFormat(E::PCM_UNSIGNED, 44100, 16, 1, 2, 44100, true), {0x40, 0x00}, -0.5f, -0.5f},
        {"s24 le", AudioFormat::pcm(44100, 24, 1, false), {0x00, 0x00, 0xE0}, -0.25f, -0.25f},
        {"s24 be", AudioFormat::pcm(44100, 24, 1, true), {0x20, 0x00, 0x00}, 0.25f, 0.25f},
        {"s32 le", AudioFormat::pcm(44100, 32, 1, false), {0x00, 0x00, 0x00, 0xC0}, -0.5f, -0.5f},
        {"s32 be", AudioFormat::pcm(44100, 32, 1, true), {0x40, 0x00, 0x00, 0x00}, 0.5f, 0.5f},
        {"f32 le", AudioFormat(E::PCM_FLOAT, 44100, 32, 1, 4, 44100, false), {0x00, 0x00, 0x40, 0x3F}, 0.75f, 0.75f},
        {"f32 be", AudioFormat(E::PCM_FLOAT, 44100, 32, 1, 4, 44100, true), {0xBF, 0x40, 0x00, 0x00}, -0.75f, -0.75f},
        {"f64 le",
         AudioFormat(E::PCM_FLOAT, 44100, 64, 1, 8, 44100, false),
         {0, 0, 0, 0, 0, 0, 0xE0, 0x3F},
         0.5f,
         0.5f},
        {"f64 be",
         AudioFormat(E::PCM_FLOAT, 44100, 64, 1, 8, 44100, true),
         {0xBF, 0xE0, 0, 0, 0, 0, 0, 0},
         -0.5f,
         -0.5f},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(c.format.isPlayable()) << c.name;
        Rig rig(c.format, 64);
        rig.line->start();
        ASSERT_EQ(writeAll(*rig.line, c.frame), static_cast<std::int32_t>(c.frame.size())) << c.name;
        const auto out = rig.pump(1);
        // Exact comparison works because every expected value is a sum of a few powers of two,
        // which a float holds without rounding.
        EXPECT_EQ(out[0], c.left) << c.name;
        EXPECT_EQ(out[1], c.right) << c.name;
    }
}

TEST(OutputLine, ControlTable)
{
    struct Case {
        LineControl::Type type;
        const char* name;
        bool boolean;
        float minimum;
        float maximum;
        float neutral;
    };
    // The neutral sample rate is not a constant but the rate of the line's own format, here 22050
    // Hz.
    const Case cases[] = {
        {LineControl::Type::MASTER_GAIN, "Master Gain", false, -80.0f, 6.0206f, 0.0f},
        {LineControl::Type::PAN, "Pan", false, -1.0f, 1.0f, 0.0f},
        {LineControl::Type::BALANCE, "Balance", false, -1.0f, 1.0f, 0.0f},
        {LineControl::Type::MUTE, "Mute", true, 0.0f, 1.0f, 0.0f},
        {LineControl::Type::SAMPLE_RATE, "Sample Rate", false, 1000.0f, 192000.0f, 22050.0f},
    };
    auto mixer = Mixer::manual();
    auto line = mixer->getLine(LineInfo(AudioFormat::pcm(22050.0f, 16, 1, false)));
    // Without arguments, open takes the format from the description the line was requested with.
    line->open();
    // Ties the table to the line: a control added to the line without a row here fails the test.
    EXPECT_EQ(line->getControls().size(), std::size(cases));
    for (const auto& c : cases) {
        LineControl* control = line->getControl(c.type);
        ASSERT_NE(control, nullptr) << c.name;
        EXPECT_STREQ(LineControl::name(c.type), c.name);
        EXPECT_EQ(control->isBoolean(), c.boolean) << c.name;
        EXPECT_EQ(control->getMinimum(), c.minimum) << c.name;
        EXPECT_EQ(control->getMaximum(), c.maximum) << c.name;
        EXPECT_EQ(control->getValue(), c.neutral) << c.name;
        if (c.boolean) {
            control->setBoolean(true);
            EXPECT_EQ(control->toString(), std::string(c.name) + " true");
        } else {
            // Values outside the range are clamped, NaN is ignored.
            control->setValue(c.maximum * 10.0f + 1.0f);
            EXPECT_EQ(control->getValue(), c.maximum) << c.name;
            control->setValue(-1.0e9f);
            EXPECT_EQ(control->getValue(), c.minimum) << c.name;
            // The value is at its minimum from the step before, so an unchanged minimum shows that
            // NaN was not stored.
            control->setValue(std::nanf(""));
            EXPECT_EQ(control->getValue(), c.minimum) << c.name;
        }
    }
    // Each control was moved away from neutral above, so the loop below checks a real reset,
    // including the sample rate going back to the line's own 22050 Hz.
    line->resetControls();
    for (const auto& c : cases) {
        EXPECT_EQ(line->getControl(c.type)->getValue(), c.neutral) << c.name;
        EXPECT_FALSE(line->getControl(c.type)->getBoolean()) << c.name;
    }
    EXPECT_EQ(line->getControl(LineControl::Type::MASTER_GAIN)->toString(), "Master Gain 0.0 dB (-80.0 to 6.0206)");
}

// A mono line of constant 0.5 through the controls; left and right of the mix.
TEST(OutputLine, GainPanBalanceAndMute)
{
    struct Case {
        const char* why;
        float gainDb;
        float pan;
        float balance;
        bool mute;
        float left;
        float right;
    };
    // Decibels become an amplitude factor of 10^(dB / 20), so -6 dB turns 0.5 into about 0.2506.
    const float minus6 = 0.5f * std::pow(10.0f, -6.0f / 20.0f);
    // Pan and balance leave the side they point to alone and scale the other by one minus their
    // amount: pan 0.5 keeps the right at 0.5 and halves the left to 0.25. With both at -0.5, the
    // right becomes 0.5 * 0.5 * 0.5 = 0.125.
    const Case cases[] = {
        {"neutral", 0.0f, 0.0f, 0.0f, false, 0.5f, 0.5f},
        {"-6 dB", -6.0f, 0.0f, 0.0f, false, minus6, minus6},
        {"+6.0206 dB doubles", 6.0206f, 0.0f, 0.0f, false, 1.0f, 1.0f},
        {"pan hard left", 0.0f, -1.0f, 0.0f, false, 0.5f, 0.0f},
        {"pan half right", 0.0f, 0.5f, 0.0f, false, 0.25f, 0.5f},
        {"balance hard right", 0.0f, 0.0f, 1.0f, false, 0.0f, 0.5f},
        {"pan and balance multiply", 0.0f, -0.5f, -0.5f, false, 0.5f, 0.125f},
        {"mute silences whatever the gain", 6.0f, 0.0f, 0.0f, true, 0.0f, 0.0f},
    };
    for (const auto& c : cases) {
        Rig rig(mono16, 64);
        OutputLine& line = *rig.line;
        line.getControl(LineControl::Type::MASTER_GAIN)->setValue(c.gainDb);
        line.getControl(LineControl::Type::PAN)->setValue(c.pan);
        line.getControl(LineControl::Type::BALANCE)->setValue(c.balance);
        line.getControl(LineControl::Type::MUTE)->setBoolean(c.mute);
        line.start();
        writeAll(line, bytesOf({16384}));
        const auto out = rig.pump(1);
        // A tolerance is needed because the gain goes through a power function and 6.0206 dB is
        // only a rounded value for a factor of two.
        EXPECT_NEAR(out[0], c.left, 1e-4f) << c.why;
        EXPECT_NEAR(out[1], c.right, 1e-4f) << c.why;
    }
}

TEST(OutputLine, SampleRateResamplesAndMovesThePositionAccordingly)
{
    // A 22050 Hz ramp on a 44100 Hz mix: every frame twice as long, the in-between values interpolated.
    Rig slow(AudioFormat::pcm(22050.0f, 16, 1, false), 64);
    slow.line->start();
    writeAll(*slow.line, ramp(0, 4));
    auto out = slow.pump(6);
    const float u = 1.0f / 32768.0f;
    const float expected[] = {0, 0.5f * u, u, 1.5f * u, 2 * u, 2.5f * u};
    // Adding 1 to both sides makes the comparison effectively absolute. The samples are tiny and
    // the first is zero, where a tolerance relative to the value would leave no room for rounding.
    for (std::size_t i = 0; i < 6; ++i)
        EXPECT_FLOAT_EQ(out[2 * i] + 1.0f, expected[i] + 1.0f) << i;
    // The position counts frames of the line, not of the mix: 6 mixed frames at half speed use up
    // 3.
    EXPECT_EQ(slow.line->getFramePosition(), 3);

    // The rate control doubles the speed of a 44100 Hz line: every other frame.
    Rig fast(mono16, 256);
    // 88200 / 44100 steps two source frames per mixed frame, so the five outputs are 100, 102,
    // 104, 106 and 108, and the position moves by 10.
    fast.line->getControl(LineControl::Type::SAMPLE_RATE)->setValue(88200.0f);
    fast.line->start();
    writeAll(*fast.line, ramp(100, 20));
    out = fast.pump(5);
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_EQ(out[2 * i], static_cast<float>(100 + 2 * i) / 32768.0f) << i;
    EXPECT_EQ(fast.line->getFramePosition(), 10);

    // A chunk boundary in the middle of a resampled block changes nothing: 3 chunks of ramp at 0.75 speed.
    const std::size_t frames = 3 * OutputLine::CHUNK_FRAMES;
    // The buffer holds the whole ramp at 2 bytes a frame, so the write below returns before
    // anything has been pumped.
    Rig odd(AudioFormat::pcm(33075.0f, 16, 1, false), static_cast<std::int32_t>(2 * frames));
    odd.line->start();
    writeAll(*odd.line, ramp(0, frames));
    out = odd.pump(frames);
    for (std::size_t i = 0; i < frames; ++i) {
        const double at = 0.75 * static_cast<double>(i);
        const double want = std::min(at, static_cast<double>(frames - 1)) / 32768.0;
        // Neighbouring ramp values are 1 / 32768 apart, about 3e-5, so this tolerance would expose
        // even a small slip in the source position.
        ASSERT_NEAR(out[2 * i], want, 1e-7) << i;
    }
}

// The writer fills a line three times its size while the mix plays it: every byte arrives once and in order,
// across the ring's wrap.
TEST(OutputLineThreads, BlockingWriteStreamsThroughTheRing)
{
    // 256 bytes are 128 mono frames, while the writer has 384 to deliver, so the write can finish
    // only if the pumping below frees space.
    Rig rig(mono16, 256);
    OutputLine& line = *rig.line;
    line.start();
    const std::size_t frames = 384;
    std::atomic<std::int32_t> written{-1};
    std::thread writer([&] { written.store(writeAll(line, ramp(1, frames))); });
    // Underruns while the writer lags put silence between frames; what sounds is the ramp, in order.
    std::vector<float> played;
    // Silence from an underrun does not advance the position, so the loop ends only when all 384
    // frames have really been played.
    while (line.getFramePosition() < static_cast<std::int32_t>(frames)) {
        // Seven does not divide the ring's 128 frames, so the reads do not simply line up with its
        // end.
        const auto out = rig.pump(7);
        for (std::size_t i = 0; i < 7; ++i) {
            // The ramp starts at 1, so no written sample is zero and zeros can be dropped as
            // underrun silence.
            if (out[2 * i] != 0.0f)
                played.push_back(out[2 * i]);
        }
        std::this_thread::yield();
    }
    writer.join();
    EXPECT_EQ(written.load(), static_cast<std::int32_t>(2 * frames));
    ASSERT_EQ(played.size(), frames);
    for (std::size_t i = 0; i < frames; ++i)
        ASSERT_EQ(played[i], static_cast<float>(i + 1) / 32768.0f) << i;
    EXPECT_EQ(line.getFramePosition(), static_cast<std::int32_t>(frames));
}

TEST(OutputLineThreads, StopFlushAndCloseReleaseABlockedWriter)
{
    enum class How { STOP, FLUSH, CLOSE };
    for (How how : {How::STOP, How::FLUSH, How::CLOSE}) {
        Rig rig(mono16, 64);
        std::atomic<std::int32_t> written{-1};
        std::thread writer([&] { written.store(writeAll(*rig.line, ramp(1, 100))); }); // not started: blocks
        // Waits for the ring to fill, so that the 64 bytes, or 32 frames, are in before the
        // interruption; the other 136 bytes of the ramp have no room.
        while (rig.line->available() > 0)
            std::this_thread::yield();
        if (how == How::STOP)
            rig.line->stop();
        else if (how == How::FLUSH)
            rig.line->flush();
        else
            rig.line->close();
        writer.join();
        // Only what fitted before the interruption was taken.
        EXPECT_EQ(written.load(), 64) << static_cast<int>(how);
    }
}

TEST(OutputLineThreads, DrainWaitsForThePlayingOfWhatIsQueued)
{
    Rig rig(mono16, 256);
    OutputLine& line = *rig.line;
    // 100 frames take 200 of the 256 bytes, so this write does not block.
    writeAll(line, ramp(1, 100));
    // With 100 frames queued and nobody pumping, a drain that waited here would hang the test.
    line.drain(); // stopped: returns at once
    line.start();
    std::atomic<bool> drained{false};
    std::thread drainer([&] {
        line.drain();
        drained.store(true);
    });
    for (int i = 0; i < 9; ++i)
        rig.pump(10);
    // Gives the drainer time to return too early, which the next check would catch after 90 of the
    // 100 frames.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(drained.load()); // 10 frames still queued
    rig.pump(10);
    drainer.join();
    EXPECT_TRUE(drained.load());
    EXPECT_EQ(line.getFramePosition(), 100);
}
