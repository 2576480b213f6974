#include "lumo/se/media/LineControl.h"
#include "lumo/se/media/LineInfo.h"
#include "lumo/se/media/Mixer.h"
#include "lumo/se/media/OutputLine.h"

#include "../../AllocationCounter.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace {

using lumo::se::media::AudioFormat;
using lumo::se::media::LineControl;
using lumo::se::media::LineInfo;
using lumo::se::media::Mixer;
using lumo::se::media::OutputLine;

constexpr std::size_t LINES = 16;
constexpr std::size_t PERIOD = 441; // frames of 10 ms at 44.1 kHz
constexpr std::size_t PERIODS_QUEUED = 200;

// 16-bit stereo noise-like content, so that nothing is constant-folded.
std::vector<std::uint8_t> content(std::size_t frames, std::uint32_t seed)
{
    std::vector<std::uint8_t> bytes(frames * 4);
    for (auto& b : bytes) {
        seed = seed * 1664525u + 1013904223u;
        b = static_cast<std::uint8_t>(seed >> 24);
    }
    return bytes;
}

// One period of the mix that the audio callback renders: 16 started lines of 16-bit stereo, each with a gain,
// a pan and a balance, summed into 441 stereo float frames. Arg 1: the lines play at 22.05 kHz, so every line is
// resampled. The lines' buffers hold 200 periods; they are refilled outside the timing.
void BM_MixerPeriodOf16Lines(benchmark::State& state)
{
    const bool resampled = state.range(0) == 1;
    const float rate = resampled ? 22050.0f : 44100.0f;
    const AudioFormat format = AudioFormat::pcm(rate, 16, 2, false);
    const std::size_t periodFrames = resampled ? PERIOD / 2 + 1 : PERIOD;
    const auto bufferSize = static_cast<std::int32_t>(periodFrames * PERIODS_QUEUED * 4);
    auto mixer = Mixer::manual();
    std::vector<std::shared_ptr<OutputLine>> lines;
    const std::vector<std::uint8_t> data = content(periodFrames * PERIODS_QUEUED, 7);
    for (std::size_t i = 0; i < LINES; ++i) {
        auto line = mixer->getLine(LineInfo(format, bufferSize, bufferSize));
        line->open(format, bufferSize);
        line->getControl(LineControl::Type::MASTER_GAIN)->setValue(-6.0f);
        line->getControl(LineControl::Type::PAN)->setValue(-0.25f);
        line->getControl(LineControl::Type::BALANCE)->setValue(0.1f);
        line->start();
        lines.push_back(line);
    }
    auto refill = [&] {
        for (auto& line : lines)
            line->write(data.data(), 0, line->available());
    };
    refill();
    std::vector<float> out(2 * PERIOD);
    std::size_t periods = 0;

    const std::size_t before = lumo::bench::allocations();
    for (auto _ : state) {
        if (++periods == PERIODS_QUEUED - 2) {
            state.PauseTiming();
            refill();
            periods = 0;
            state.ResumeTiming();
        }
        mixer->pump(out.data(), PERIOD);
        benchmark::DoNotOptimize(out.data());
    }
    lumo::bench::requireNoAllocations(state, before, "allocs/period");
    state.counters["line"] = benchmark::Counter(
        static_cast<double>(LINES), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(LINES * PERIOD));
    for (auto& line : lines)
        line->close();
}

BENCHMARK(BM_MixerPeriodOf16Lines)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The floor: the same 16 × 441 frames of 16-bit stereo turned into floats, scaled by a left and a right level and
// added into the mix, from plain arrays.
void BM_PlainSumOf16LinesFloor(benchmark::State& state)
{
    std::vector<std::vector<std::uint8_t>> sources;
    for (std::size_t i = 0; i < LINES; ++i)
        sources.push_back(content(PERIOD, static_cast<std::uint32_t>(i)));
    std::vector<float> out(2 * PERIOD);
    const float left = 0.45f;
    const float right = 0.5f;
    for (auto _ : state) {
        std::fill(out.begin(), out.end(), 0.0f);
        for (const auto& source : sources) {
            const std::uint8_t* p = source.data();
            for (std::size_t f = 0; f < PERIOD; ++f, p += 4) {
                const auto l = static_cast<std::int16_t>(static_cast<std::uint16_t>(p[0] | (p[1] << 8)));
                const auto r = static_cast<std::int16_t>(static_cast<std::uint16_t>(p[2] | (p[3] << 8)));
                out[2 * f] += static_cast<float>(l) / 32768.0f * left;
                out[2 * f + 1] += static_cast<float>(r) / 32768.0f * right;
            }
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["line"] = benchmark::Counter(
        static_cast<double>(LINES), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(LINES * PERIOD));
}

BENCHMARK(BM_PlainSumOf16LinesFloor)->Unit(benchmark::kMicrosecond);

} // namespace
