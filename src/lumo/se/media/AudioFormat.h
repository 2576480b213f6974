#pragma once

#include <cstdint>
#include <string>

namespace lumo::se::media {

// The PCM layout of the bytes written to an output line: how samples are encoded, how many there are per frame
// and per second, and their byte order. A requested format may leave its rates unspecified; a line's own format
// never does.
class AudioFormat {
public:
    enum class Encoding { PCM_SIGNED, PCM_UNSIGNED, PCM_FLOAT };

    // For a rate (or size) that a request leaves open.
    static constexpr float NOT_SPECIFIED = -1.0f;

    AudioFormat() = default;
    AudioFormat(Encoding encoding, float sampleRate, std::int32_t sampleSizeInBits, std::int32_t channels,
                std::int32_t frameSize, float frameRate, bool bigEndian);

    // Signed PCM with the frame size that the sample size and channels give, frame rate = sample rate.
    static AudioFormat pcm(float sampleRate, std::int32_t sampleSizeInBits, std::int32_t channels, bool bigEndian);

    Encoding encoding = Encoding::PCM_SIGNED;
    float sampleRate = 44100.0f;
    std::int32_t sampleSizeInBits = 16;
    std::int32_t channels = 2;
    std::int32_t frameSize = 4; // bytes
    float frameRate = 44100.0f;
    bool bigEndian = false;

    // Whether a line of this format serves a request for requested: same encoding, channels, sample size and
    // frame size; same byte order when the requested samples are wider than 8 bits; same sample and frame rate
    // unless the request leaves them unspecified.
    bool matches(const AudioFormat& requested) const;

    // Whether an output line can play it: signed 8, 16, 24 or 32 bits, unsigned 8 or 16 bits, float 32 or 64
    // bits; one or two channels; frame size = channels × sample bytes; positive rates.
    bool isPlayable() const;

    // E.g. "PCM_SIGNED 44100.0 Hz, 16 bit, stereo, 4 bytes/frame, little-endian".
    std::string toString() const;

    friend bool operator==(const AudioFormat&, const AudioFormat&) = default;
};

} // namespace lumo::se::media
