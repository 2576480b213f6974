#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace lumo::writers {

// Ogg video clips made in memory with libtheoraenc, libvorbisenc and libogg, for tests, benchmarks, fuzz seeds and
// the data generators. Unless the settings draw their own, pictures are 16 × 16 tiles of flat colours that change
// from frame to frame, so that a lossless-looking encode at the highest quality gives back each source colour
// within a step or two, and the soundtrack is a sine. Fixed settings give the same bytes every time.
class OggClip {
public:
    enum class Chroma { C420, C422, C444 };

    struct Settings {
        std::int32_t width = 64; // picture size; the frame is rounded up to multiples of 16
        std::int32_t height = 48;
        std::int32_t picX = 0; // picture offset inside the frame
        std::int32_t picY = 0;
        Chroma chroma = Chroma::C420;
        std::int32_t fpsNumerator = 25;
        std::int32_t fpsDenominator = 1;
        std::int32_t frames = 25;
        std::int32_t keyFrameInterval = 64; // at most this many frames from one key frame to the next
        std::int32_t quality = 63;          // 0 to 63
        bool audio = true;
        std::int32_t audioRate = 44100;
        std::int32_t channels = 2;
        bool framePerPage = false;  // a page for every picture; otherwise libogg fills pages (many per page)
        bool foreignStream = false; // an extra stream of a codec the player does not know
        // The amplitude of a fixed grain over the luma that brightens by one step a frame: costly to code again,
        // so the encoder codes the pictures after a key frame as inter frames that refine the one before (flat
        // tiles alone are so cheap that every picture becomes a key frame). With grain, pixels no longer match
        // sourcePixel.
        std::int32_t grain = 0;
        // The picture's colour (opaque ARGB) at (x, y) of frame n in frame coordinates; sourcePixel when empty.
        std::function<std::uint32_t(std::int32_t n, std::int32_t x, std::int32_t y)> picture;
        // The soundtrack's sample (in [-1, 1]) of a channel at a sample index; a sine per channel when empty.
        std::function<float(std::int32_t channel, std::int64_t sample)> sound;
    };

    // The whole file.
    static std::vector<std::uint8_t> encode(const Settings& settings);
    // A file of one stream of an unknown codec, a few pages long.
    static std::vector<std::uint8_t> foreignOnly();

    // A file of one stream with the serial number, each packet on a page of its own (the first one opening the
    // stream, the last one closing it); packet n gets the granule position n.
    static std::vector<std::uint8_t> streamOf(std::int32_t serial,
                                              const std::vector<std::vector<std::uint8_t>>& packets);

    // The source colour (opaque ARGB) of pixel (x, y) of frame n, in frame coordinates (the picture starts at
    // picX, picY): tiles line up with the frame's blocks.
    static std::uint32_t sourcePixel(std::int32_t frame, std::int32_t x, std::int32_t y);

    // A copy with count bytes overwritten by a fixed pattern at each of the given fractions of the length.
    static std::vector<std::uint8_t> damaged(const std::vector<std::uint8_t>& file, std::vector<double> at,
                                             std::size_t count);
    // The first fraction of the file.
    static std::vector<std::uint8_t> truncated(const std::vector<std::uint8_t>& file, double fraction);
};

} // namespace lumo::writers
