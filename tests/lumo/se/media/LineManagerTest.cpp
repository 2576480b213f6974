#include "lumo/se/media/LineManager.h"

#include "ManualOutput.h"
#include "lumo/se/media/Mixer.h"
#include "lumo/se/media/OutputLine.h"

#include <gtest/gtest.h>

#include <vector>

using lumo::se::media::AudioFormat;
using lumo::se::media::LineControl;
using lumo::se::media::LineManager;
using lumo::se::media::Mixer;
using lumo::se::media::OutputLine;

namespace {

const AudioFormat stereo16 = AudioFormat::pcm(44100.0f, 16, 2, false);

// The pool is process-wide: every test starts and ends with it empty, on a manual mixer of its own.
class LinePoolThreads : public lumo::test::ManualOutput {
protected:
    // A line of the format as a sound leaves it: opened, started, played a little.
    std::shared_ptr<OutputLine> used(const AudioFormat& format, std::int32_t size = 4096)
    {
        auto line = pool.create(format, size);
        line->open(format, size);
        line->start();
        const std::vector<std::uint8_t> bytes(static_cast<std::size_t>(format.frameSize) * 100, 0x10);
        line->write(bytes.data(), 0, static_cast<std::int32_t>(bytes.size()));
        std::vector<float> out(2 * 60);
        mixer->pump(out.data(), 60);
        return line;
    }

    // Gives the line back and waits until the pool has it.
    void giveBack(const std::shared_ptr<OutputLine>& line)
    {
        ASSERT_TRUE(pool.release(line));
        LineManager::Pool::Settle();
    }

    LineManager::Pool pool;
};

} // namespace

TEST_F(LinePoolThreads, TheNextSoundOfTheSameFormatGetsTheLineBack)
{
    auto first = used(stereo16);
    EXPECT_NE(pool.create(stereo16, 4096), first); // still in use: a new line
    EXPECT_EQ(first->getFramePosition(), 60);
    giveBack(first);
    ASSERT_EQ(LineManager::Pool::pooled().size(), 1u);
    EXPECT_TRUE(first->isOpen());
    EXPECT_FALSE(first->isRunning());

    auto second = pool.create(stereo16, 4096);
    EXPECT_EQ(second, first);
    EXPECT_TRUE(LineManager::Pool::pooled().empty());
    EXPECT_TRUE(second->isOpen());
    EXPECT_FALSE(second->isRunning());
    EXPECT_EQ(second->getFramePosition(), 0);
    EXPECT_EQ(second->available(), 4096); // nothing of the first sound left
}

TEST_F(LinePoolThreads, ReuseNeedsAMatchingFormatAndABigEnoughBuffer)
{
    using E = AudioFormat::Encoding;
    struct Case {
        const char* why;
        std::optional<AudioFormat> request;
        std::int32_t size;
        bool reused;
    };
    const AudioFormat unspecifiedRate(E::PCM_SIGNED, AudioFormat::NOT_SPECIFIED, 16, 2, 4, AudioFormat::NOT_SPECIFIED,
                                      false);
    const Case cases[] = {
        {"same format and size", stereo16, 4096, true},
        {"smaller buffer", stereo16, 2048, true},
        {"larger buffer", stereo16, 8192, false},
        {"mono", AudioFormat::pcm(44100.0f, 16, 1, false), 4096, false},
        {"other rate", AudioFormat::pcm(22050.0f, 16, 2, false), 4096, false},
        {"rate left open", unspecifiedRate, 4096, true},
        {"big-endian", AudioFormat::pcm(44100.0f, 16, 2, true), 4096, false},
        {"unsigned", AudioFormat(E::PCM_UNSIGNED, 44100.0f, 16, 2, 4, 44100.0f, false), 4096, false},
        {"24 bit", AudioFormat::pcm(44100.0f, 24, 2, false), 4096, false},
        {"any format takes no pooled line", std::nullopt, 4096, false},
    };
    for (const auto& c : cases) {
        LineManager::Pool::Clear();
        auto pooledLine = used(stereo16);
        giveBack(pooledLine);
        auto line = pool.create(c.request, c.size);
        EXPECT_EQ(line == pooledLine, c.reused) << c.why;
        if (!c.reused) {
            EXPECT_FALSE(line->isOpen()) << c.why; // new lines come closed
            EXPECT_EQ(line->getLineInfo().maxBufferSize, c.size) << c.why;
        }
    }

    // 8-bit samples have no byte order.
    LineManager::Pool::Clear();
    auto bytes = used(AudioFormat::pcm(44100.0f, 8, 1, false));
    giveBack(bytes);
    EXPECT_EQ(pool.create(AudioFormat::pcm(44100.0f, 8, 1, true), 4096), bytes);
}

TEST_F(LinePoolThreads, TheOldestFittingLineIsTakenFirst)
{
    auto a = used(stereo16);
    auto b = used(stereo16);
    giveBack(a);
    giveBack(b);
    EXPECT_EQ(pool.create(stereo16, 4096), a);
    EXPECT_EQ(pool.create(stereo16, 4096), b);
}

// A line given back after the output moved to another mixer (a sound still ending when the mixer was switched)
// would play where nobody listens: it is closed, and the next sound gets a line of the new mixer.
TEST_F(LinePoolThreads, LinesOfAnEarlierMixerAreNotReused)
{
    auto old = used(stereo16);
    const auto next = Mixer::manual();
    Mixer::setOutput(next);
    giveBack(old);
    const auto fresh = pool.create(stereo16, 4096);
    EXPECT_NE(fresh, old);
    EXPECT_TRUE(fresh->belongsTo(next));
    EXPECT_FALSE(old->isOpen());
    EXPECT_TRUE(LineManager::Pool::pooled().empty());
}

TEST_F(LinePoolThreads, AFullPoolClosesWhatComesBack)
{
    std::vector<std::shared_ptr<OutputLine>> lines;
    for (std::size_t i = 0; i <= LineManager::Pool::LIMIT; ++i)
        lines.push_back(used(stereo16));
    for (std::size_t i = 0; i < LineManager::Pool::LIMIT; ++i)
        giveBack(lines[i]);
    EXPECT_EQ(LineManager::Pool::pooled().size(), LineManager::Pool::LIMIT);
    EXPECT_EQ(mixer->inputCount(), LineManager::Pool::LIMIT + 1);

    giveBack(lines.back());
    EXPECT_EQ(LineManager::Pool::pooled().size(), LineManager::Pool::LIMIT);
    EXPECT_FALSE(lines.back()->isOpen());
    EXPECT_EQ(mixer->inputCount(), LineManager::Pool::LIMIT); // detached from the mixer too
}

TEST_F(LinePoolThreads, ALineGivenBackTwiceIsPooledOnce)
{
    auto line = used(stereo16);
    EXPECT_TRUE(pool.release(line));
    EXPECT_TRUE(pool.release(line));
    LineManager::Pool::Settle();
    EXPECT_EQ(LineManager::Pool::pooled(), std::vector<std::shared_ptr<OutputLine>>{line});
    EXPECT_FALSE(pool.release(nullptr));
}

// The next sound starts from neutral controls, not from where the last one left them.
TEST_F(LinePoolThreads, PooledLinesComeBackWithNeutralControls)
{
    const AudioFormat slow = AudioFormat::pcm(22050.0f, 16, 1, false);
    auto line = used(slow);
    line->getControl(LineControl::Type::MASTER_GAIN)->setValue(-20.0f);
    line->getControl(LineControl::Type::PAN)->setValue(-1.0f);
    line->getControl(LineControl::Type::BALANCE)->setValue(0.5f);
    line->getControl(LineControl::Type::SAMPLE_RATE)->setValue(44100.0f);
    line->getControl(LineControl::Type::MUTE)->setBoolean(true);
    giveBack(line);

    auto again = pool.create(slow, 4096);
    ASSERT_EQ(again, line);
    EXPECT_EQ(again->getControl(LineControl::Type::MASTER_GAIN)->getValue(), 0.0f);
    EXPECT_EQ(again->getControl(LineControl::Type::PAN)->getValue(), 0.0f);
    EXPECT_EQ(again->getControl(LineControl::Type::BALANCE)->getValue(), 0.0f);
    EXPECT_EQ(again->getControl(LineControl::Type::SAMPLE_RATE)->getValue(), 22050.0f);
    EXPECT_FALSE(again->getControl(LineControl::Type::MUTE)->getBoolean());
}

TEST_F(LinePoolThreads, DirectOpensAndClosesEveryTime)
{
    LineManager::Direct direct;
    auto a = direct.create(stereo16, 4096);
    a->open(stereo16, 4096);
    a->start();
    EXPECT_NE(direct.create(stereo16, 4096), a);
    EXPECT_TRUE(direct.release(a));
    EXPECT_FALSE(direct.release(nullptr));
    LineManager::Pool::Settle(); // the Killer is counted with the pool's threads
    EXPECT_FALSE(a->isOpen());
    EXPECT_TRUE(LineManager::Pool::pooled().empty());
    EXPECT_EQ(mixer->inputCount(), 0u);
}
