// Writes the demo's sounds: lumo_gen_demo_sounds <data folder> writes <data folder>/sound/click.wav, a 60 ms
// decaying two-tone blip (16-bit mono PCM, 22050 Hz), and <data folder>/sound/music.ogg, an eight-second
// arpeggio loop of soft sines encoded with libvorbisenc (mono, 22050 Hz), both through the sound file writer.
#include "lumo/writers/SoundFiles.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr int RATE = 22050;

std::vector<std::uint8_t> clickWav()
{
    const int n = RATE * 60 / 1000;
    std::vector<std::int16_t> samples(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / RATE;
        const double envelope = std::exp(-t * 70.0);
        const double tone =
            0.6 * std::sin(2 * std::numbers::pi * 1320.0 * t) + 0.4 * std::sin(2 * std::numbers::pi * 880.0 * t);
        samples[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(std::lround(tone * envelope * 20000.0));
    }
    return lumo::writers::SoundFiles::wav16(samples, RATE);
}

// Eight bars of a four-note arpeggio per bar over A minor, F, C and G, each note a sine with its octave,
// fading in and out so that the loop joins without a click.
std::vector<float> music()
{
    const double chords[4][4] = {{220.0, 261.63, 329.63, 440.0},
                                 {174.61, 220.0, 261.63, 349.23},
                                 {261.63, 329.63, 392.0, 523.25},
                                 {196.0, 246.94, 293.66, 392.0}};
    const int noteLength = RATE / 4; // a quarter second
    const int notes = 8 * 4;
    std::vector<float> pcm(static_cast<std::size_t>(notes * noteLength));
    for (int k = 0; k < notes; ++k) {
        const double f = chords[(k / 8) % 4][k % 4];
        for (int i = 0; i < noteLength; ++i) {
            const double t = static_cast<double>(i) / RATE;
            const double envelope = std::min(1.0, t * 100.0) * std::exp(-t * 6.0);
            const double v =
                0.25 * std::sin(2 * std::numbers::pi * f * t) + 0.08 * std::sin(2 * std::numbers::pi * 2 * f * t);
            pcm[static_cast<std::size_t>(k * noteLength + i)] = static_cast<float>(v * envelope);
        }
    }
    return pcm;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: lumo_gen_demo_sounds <data folder>\n";
        return 2;
    }
    const std::filesystem::path folder = std::filesystem::path(argv[1]) / "sound";
    std::filesystem::create_directories(folder);
    const std::vector<std::uint8_t> wav = clickWav();
    std::ofstream click(folder / "click.wav", std::ios::binary);
    click.write(reinterpret_cast<const char*>(wav.data()), static_cast<std::streamsize>(wav.size()));
    if (!click) {
        std::cerr << "cannot write " << (folder / "click.wav") << "\n";
        return 1;
    }
    const std::vector<std::uint8_t> ogg = lumo::writers::SoundFiles::ogg(music(), 1, RATE);
    std::ofstream track(folder / "music.ogg", std::ios::binary);
    track.write(reinterpret_cast<const char*>(ogg.data()), static_cast<std::streamsize>(ogg.size()));
    if (!track) {
        std::cerr << "cannot write " << (folder / "music.ogg") << "\n";
        return 1;
    }
    std::cout << folder.string() << ": click.wav, music.ogg\n";
    return 0;
}
