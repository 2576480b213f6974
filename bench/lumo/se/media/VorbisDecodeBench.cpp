// Ogg Vorbis decoding: ten seconds of stereo music at 44.1 kHz decoded the way an Ogg sound's worker reads it
// (the file opened from a resource stream, whole blocks of 4096 bytes), beside the floor of libvorbisfile's bare
// decode loop over the same bytes in memory. The difference is what our stream and block reading cost.
#include "lumo/se/media/DecodedSound.h"
#include "lumo/se/media/VorbisStream.h"
#include "lumo/writers/SoundFiles.h"

#include <benchmark/benchmark.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <sstream>
#include <vector>

namespace {

constexpr long rate = 44100;
constexpr int seconds = 10;

// A chord with a slow tremolo, so that the coder has real work on every block.
const std::string& music()
{
    static const std::string file = [] {
        std::vector<float> samples;
        for (long i = 0; i < rate * seconds; ++i) {
            const double t = static_cast<double>(i) / rate;
            auto tone = [t](double hertz) { return std::sin(2.0 * 3.14159265358979 * hertz * t); };
            const double tremolo = 0.6 + 0.4 * tone(0.5);
            const double left = tone(220.0) + 0.5 * tone(277.2);
            const double right = tone(329.6) + 0.3 * tone(440.0);
            samples.push_back(static_cast<float>(0.3 * tremolo * left));
            samples.push_back(static_cast<float>(0.3 * tremolo * right));
        }
        return lumo::writers::SoundFiles::text(lumo::writers::SoundFiles::ogg(samples, 2, rate));
    }();
    return file;
}

void VorbisSoundPathDecode(benchmark::State& state)
{
    const std::string& bytes = music();
    std::array<std::uint8_t, lumo::se::media::DecodedSound::BLOCK> block{};
    std::int64_t decoded = 0;
    for (auto _ : state) {
        std::istringstream in(bytes);
        lumo::se::media::VorbisStream stream(in);
        for (;;) {
            // Whole blocks, as the sound's worker fills them before writing.
            std::int32_t filled = 0;
            std::int32_t got = 0;
            while (filled < static_cast<std::int32_t>(block.size()) &&
                   (got = stream.read(block.data() + filled, static_cast<std::int32_t>(block.size()) - filled)) > 0)
                filled += got;
            benchmark::DoNotOptimize(block.data());
            decoded += filled;
            if (got < 0)
                break;
        }
    }
    state.SetBytesProcessed(decoded);
}
BENCHMARK(VorbisSoundPathDecode)->Unit(benchmark::kMillisecond);

// The floor: libvorbisfile over the bytes in memory, ov_read into a 4096-byte buffer until the end.
struct Memory {
    const std::string* bytes;
    std::size_t at;
};

std::size_t readMemory(void* ptr, std::size_t size, std::size_t count, void* source)
{
    auto& m = *static_cast<Memory*>(source);
    const std::size_t n = std::min(size * count, m.bytes->size() - m.at);
    std::memcpy(ptr, m.bytes->data() + m.at, n);
    m.at += n;
    return size ? n / size : 0;
}

int seekMemory(void* source, ogg_int64_t offset, int whence)
{
    auto& m = *static_cast<Memory*>(source);
    const auto base = whence == SEEK_SET   ? 0
                      : whence == SEEK_CUR ? static_cast<ogg_int64_t>(m.at)
                                           : static_cast<ogg_int64_t>(m.bytes->size());
    const ogg_int64_t to = base + offset;
    if (to < 0 || to > static_cast<ogg_int64_t>(m.bytes->size()))
        return -1;
    m.at = static_cast<std::size_t>(to);
    return 0;
}

long tellMemory(void* source)
{
    return static_cast<long>(static_cast<Memory*>(source)->at);
}

void VorbisBareDecodeFloor(benchmark::State& state)
{
    const std::string& bytes = music();
    std::array<char, 4096> block{};
    std::int64_t decoded = 0;
    for (auto _ : state) {
        Memory memory{&bytes, 0};
        OggVorbis_File vf;
        ov_open_callbacks(&memory, &vf, nullptr, 0, ov_callbacks{readMemory, seekMemory, nullptr, tellMemory});
        int link = 0;
        for (long got; (got = ov_read(&vf, block.data(), static_cast<int>(block.size()), 0, 2, 1, &link)) != 0;) {
            benchmark::DoNotOptimize(block.data());
            if (got > 0)
                decoded += got;
            else if (got != OV_HOLE)
                break;
        }
        ov_clear(&vf);
    }
    state.SetBytesProcessed(decoded);
}
BENCHMARK(VorbisBareDecodeFloor)->Unit(benchmark::kMillisecond);

} // namespace
