#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lumo::writers {

// Sound files made in memory: WAV files put together byte by byte, and Ogg Vorbis files encoded with libvorbisenc
// at fixed settings (one input, the same bytes), so that neither the program's data nor a test depends on a file
// from elsewhere.
class SoundFiles {
public:
    // WAV format tags.
    static constexpr std::uint16_t PCM = 1;
    static constexpr std::uint16_t FLOAT = 3;
    static constexpr std::uint16_t ALAW = 6;
    static constexpr std::uint16_t MULAW = 7;
    static constexpr std::uint16_t IMA_ADPCM = 0x11;

    // A WAV file whose data chunk holds data as given. blockAlign 0 is the PCM block of the sample size; a
    // format other than PCM carries extension after its size word.
    static std::vector<std::uint8_t> wav(std::uint16_t tag, std::uint16_t bits, std::uint16_t channels,
                                         std::uint32_t rate, const std::vector<std::uint8_t>& data,
                                         std::uint16_t blockAlign = 0, const std::vector<std::uint8_t>& extension = {});
    // Mono 16-bit PCM at rate from samples.
    static std::vector<std::uint8_t> wav16(const std::vector<std::int16_t>& samples, std::uint32_t rate = 44100);

    // An Ogg Vorbis file of interleaved samples in [-1, 1] (frames × channels of them).
    static std::vector<std::uint8_t> ogg(const std::vector<float>& interleaved, int channels, long rate);
    // frames frames of a constant level on every channel.
    static std::vector<std::uint8_t> oggLevel(float level, std::size_t frames, int channels = 2, long rate = 44100);

    static std::string text(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }
};

} // namespace lumo::writers
