// Writes the demo's sounds: lumo_gen_demo_sounds <data folder> <seed> writes <data folder>/sound/click.wav, a
// 60 ms decaying two-tone blip (16-bit mono PCM, 22050 Hz), and <data folder>/sound/music.ogg, an eight-second
// arpeggio loop of soft sines encoded with libvorbisenc (mono, 22050 Hz), both through the sound file writer. The
// seed tunes the blip and orders each bar's arpeggio; the lengths stay the same.
#include "Generator.h"
#include "lumo/writers/SoundFiles.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <numbers>
#include <vector>

namespace {

constexpr int RATE = 22050;

std::vector<std::uint8_t> clickWav(lumo::gen::Random& random)
{
    const double high = random.between(1250, 1400), low = high * 2 / 3;
    const int n = RATE * 60 / 1000;
    std::vector<std::int16_t> samples(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / RATE;
        const double envelope = std::exp(-t * 70.0);
        const double tone =
            0.6 * std::sin(2 * std::numbers::pi * high * t) + 0.4 * std::sin(2 * std::numbers::pi * low * t);
        samples[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(std::lround(tone * envelope * 20000.0));
    }
    return lumo::writers::SoundFiles::wav16(samples, RATE);
}

// Eight bars of a four-note arpeggio per bar over A minor, F, C and G, in an order per bar the seed picks, each
// note a sine with its octave, fading in and out so that the loop joins without a click.
std::vector<float> music(lumo::gen::Random& random)
{
    const double chords[4][4] = {{220.0, 261.63, 329.63, 440.0},
                                 {174.61, 220.0, 261.63, 349.23},
                                 {261.63, 329.63, 392.0, 523.25},
                                 {196.0, 246.94, 293.66, 392.0}};
    const int noteLength = RATE / 4; // a quarter second
    const int notes = 8 * 4;
    std::vector<float> pcm(static_cast<std::size_t>(notes * noteLength));
    std::array<int, 4> order = {0, 1, 2, 3};
    for (int k = 0; k < notes; ++k) {
        if (k % 4 == 0) {
            for (std::size_t i = order.size() - 1; i > 0; --i)
                std::swap(order[i], order[random.below(i + 1)]);
        }
        const double f = chords[(k / 8) % 4][order[static_cast<std::size_t>(k % 4)]];
        for (int i = 0; i < noteLength; ++i) {
            const double t = static_cast<double>(i) / RATE;
            const double envelope = std::min(1.0, t * 100.0) * std::exp(-t * 6.0);
            const double v =
                0.25 * std::sin(2 * std::numbers::pi * f * t) + 0.08 * std::sin(2 * std::numbers::pi * 2 * f * t);
            pcm[static_cast<std::size_t>(k) * static_cast<std::size_t>(noteLength) + static_cast<std::size_t>(i)] =
                static_cast<float>(v * envelope);
        }
    }
    return pcm;
}

} // namespace

int main(int argc, char** argv)
{
    const auto arguments = lumo::gen::Arguments::read(argc, argv);
    if (!arguments)
        return 2;
    lumo::gen::Random clickRandom(arguments->seed, 0);
    lumo::gen::Random musicRandom(arguments->seed, 1);
    if (!lumo::gen::writeFile(arguments->folder, "sound/click.wav", clickWav(clickRandom)) ||
        !lumo::gen::writeFile(arguments->folder, "sound/music.ogg",
                              lumo::writers::SoundFiles::ogg(music(musicRandom), 1, RATE)))
        return 1;
    std::cout << (arguments->folder / "sound").string() << ": click.wav, music.ogg\n";
    return 0;
}
