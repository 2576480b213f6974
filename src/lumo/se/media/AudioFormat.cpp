/*
 * Builds, compares and describes PCM layouts. The constructor stores its arguments unchecked,
 * while pcm derives the frame size and frame rate; isPlayable is where fields that contradict each
 * other show up. matches compares a line's own format with a request, and only the request may
 * leave rates open.
 */
#include "lumo/se/media/AudioFormat.h"

#include "lumo/util/FloatFormat.h"

namespace lumo::se::media {

AudioFormat::AudioFormat(Encoding encoding, float sampleRate, std::int32_t sampleSizeInBits, std::int32_t channels,
                         std::int32_t frameSize, float frameRate, bool bigEndian)
    : encoding(encoding), sampleRate(sampleRate), sampleSizeInBits(sampleSizeInBits), channels(channels),
      frameSize(frameSize), frameRate(frameRate), bigEndian(bigEndian)
{}

AudioFormat AudioFormat::pcm(float sampleRate, std::int32_t sampleSizeInBits, std::int32_t channels, bool bigEndian)
{
    // Samples are rounded up to whole bytes before multiplying: 16 bits in stereo give 2 * 2 = 4,
    // and 12 bits would also take 2 bytes per channel.
    const std::int32_t frameSize = (sampleSizeInBits + 7) / 8 * channels;
    return {Encoding::PCM_SIGNED, sampleRate, sampleSizeInBits, channels, frameSize, sampleRate, bigEndian};
}

bool AudioFormat::matches(const AudioFormat& requested) const
{
    if (encoding != requested.encoding || channels != requested.channels ||
        sampleSizeInBits != requested.sampleSizeInBits || frameSize != requested.frameSize)
        return false;
    // One byte per sample has no byte order.
    if (requested.sampleSizeInBits > 8 && bigEndian != requested.bigEndian)
        return false;
    // The test is one-sided: an unspecified rate in this format does not match a request that
    // states one. Stated rates must be exactly equal, with no tolerance.
    if (requested.sampleRate != NOT_SPECIFIED && sampleRate != requested.sampleRate)
        return false;
    return requested.frameRate == NOT_SPECIFIED || frameRate == requested.frameRate;
}

bool AudioFormat::isPlayable() const
{
    bool size = false;
    switch (encoding) {
    case Encoding::PCM_SIGNED:
        size = sampleSizeInBits == 8 || sampleSizeInBits == 16 || sampleSizeInBits == 24 || sampleSizeInBits == 32;
        break;
    case Encoding::PCM_UNSIGNED:
        size = sampleSizeInBits == 8 || sampleSizeInBits == 16;
        break;
    case Encoding::PCM_FLOAT:
        size = sampleSizeInBits == 32 || sampleSizeInBits == 64;
        break;
    }
    // The accepted sizes are all multiples of 8, so the division is exact: 24 bits in stereo need
    // a frame of 6 bytes. NOT_SPECIFIED is negative, so a format with an open rate is never
    // playable.
    return size && (channels == 1 || channels == 2) && frameSize == sampleSizeInBits / 8 * channels &&
           sampleRate > 0.0f && frameRate > 0.0f;
}

std::string AudioFormat::toString() const
{
    // Indexed by the value of encoding, so the names must stay in the order of the Encoding
    // enumerators.
    static constexpr const char* names[] = {"PCM_SIGNED", "PCM_UNSIGNED", "PCM_FLOAT"};
    std::string text = names[static_cast<int>(encoding)];
    text += ' ';
    text += sampleRate == NOT_SPECIFIED ? std::string("unknown sample rate")
                                        : util::FloatFormat::toString(sampleRate) + " Hz";
    text += ", " + std::to_string(sampleSizeInBits) + " bit, ";
    text += channels == 1   ? std::string("mono")
            : channels == 2 ? std::string("stereo")
                            : std::to_string(channels) + " channels";
    text += ", " + std::to_string(frameSize) + " bytes/frame";
    // The frame rate is mentioned only when it differs from the sample rate, so formats made by
    // pcm leave it out.
    if (frameRate != sampleRate)
        text += ", " + (frameRate == NOT_SPECIFIED ? std::string("unknown") : util::FloatFormat::toString(frameRate)) +
                " frames/second";
    if (sampleSizeInBits > 8)
        text += bigEndian ? ", big-endian" : ", little-endian";
    return text;
}

} // namespace lumo::se::media
