// Writes the demo's short video: lumo_gen_demo_video <data folder> <seed> writes <data folder>/video/intro.ogv,
// three seconds of moving colour tiles at 320 × 240 and 25 frames a second with a two-tone soundtrack, encoded by
// the clip writer (libtheoraenc, libvorbisenc, libogg). The seed tints the tiles and tunes the tones.
#include "Generator.h"
#include "lumo/writers/OggClip.h"

#include <cmath>
#include <cstdint>
#include <iostream>
#include <numbers>

int main(int argc, char** argv)
{
    const auto arguments = lumo::gen::Arguments::read(argc, argv);
    if (!arguments)
        return 2;
    lumo::gen::Random random(arguments->seed, 0);
    const std::uint32_t tint = static_cast<std::uint32_t>(random.below(0x1000000));
    const double tone = random.between(330, 550);

    lumo::writers::OggClip::Settings settings;
    settings.width = 320;
    settings.height = 240;
    settings.frames = 75;
    settings.quality = 40;
    settings.grain = 3;
    // Each tile halfway between its own colour and the tint.
    settings.picture = [tint](std::int32_t n, std::int32_t x, std::int32_t y) {
        const std::uint32_t tile = lumo::writers::OggClip::sourcePixel(n, x, y);
        return 0xFF000000u | (((tile & 0xFEFEFE) >> 1) + ((tint & 0xFEFEFE) >> 1));
    };
    settings.sound = [tone, rate = settings.audioRate](std::int32_t channel, std::int64_t sample) {
        const double t = static_cast<double>(sample) / rate;
        return static_cast<float>(0.3 * std::sin(2 * std::numbers::pi * tone * (1 + 0.25 * channel) * t));
    };
    const auto file = lumo::writers::OggClip::encode(settings);
    if (!lumo::gen::writeFile(arguments->folder, "video/intro.ogv", file))
        return 1;
    std::cout << (arguments->folder / "video/intro.ogv").string() << ": " << file.size() << " bytes\n";
    return 0;
}
