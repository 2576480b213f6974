// Writes the episode's sounds as Ogg Vorbis files (libvorbisenc, 44100 Hz): lumo_gen_episode_sounds
// <data folder> <seed>. The menu's click and hover, the game's short cues (found, wrong, hint, pick, open), the
// ambient loops of the first two locations (wind and birds, hum and drip: 5 to 8 seconds each, ending where
// their start goes on, so that a looping player makes no click) and the episode's 20-second music track. The
// seed varies pitches, noise and the track's melody; every length stays the same.
#include "Generator.h"
#include "Synth.h"
#include "lumo/writers/SoundFiles.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using lumo::gen::addNote;
using lumo::gen::joinLoop;
using lumo::gen::lowNoise;
using lumo::gen::normalise;
using lumo::gen::Random;
using lumo::gen::samplesOf;
using lumo::gen::TAU;

constexpr int RATE = 44100;

// The frequency of MIDI note key.
double pitch(double key)
{
    return 440.0 * std::pow(2.0, (key - 69) / 12);
}

// A major pentatonic scale from C, in semitones: any two of its notes sound well together.
constexpr std::array<int, 5> PENTATONIC = {0, 2, 4, 7, 9};

std::vector<float> menuClick(Random& random)
{
    std::vector<float> pcm(samplesOf(0.08, RATE));
    const auto tick = lowNoise(samplesOf(0.004, RATE), RATE, 6000, random);
    for (std::size_t i = 0; i < tick.size(); ++i)
        pcm[i] += static_cast<float>(0.5 * tick[i] * (1 - static_cast<double>(i) / static_cast<double>(tick.size())));
    addNote(pcm, RATE, 0, 0.08, random.between(1700, 1900), 0.5, 0.001, 70, {1.0, 0.3});
    normalise(pcm, 0.7);
    return pcm;
}

std::vector<float> menuHover(Random& random)
{
    std::vector<float> pcm(samplesOf(0.06, RATE));
    addNote(pcm, RATE, 0, 0.06, random.between(2300, 2500), 0.3, 0.005, 60);
    return pcm;
}

// Two bell notes a step of the scale apart, rising.
std::vector<float> found(Random& random)
{
    std::vector<float> pcm(samplesOf(0.9, RATE));
    const std::size_t first = random.below(3);
    const double low = pitch(84 + PENTATONIC[first]), high = pitch(84 + PENTATONIC[first + 2]);
    addNote(pcm, RATE, 0, 0.75, low, 0.4, 0.003, 5, {1.0, 0.4, 0.2, 0.1});
    addNote(pcm, RATE, 0.12, 0.78, high, 0.4, 0.003, 5, {1.0, 0.4, 0.2, 0.1});
    normalise(pcm, 0.7);
    return pcm;
}

// A low buzz sinking by a fourth.
std::vector<float> wrong(Random& random)
{
    std::vector<float> pcm(samplesOf(0.45, RATE));
    addNote(pcm, RATE, 0, 0.45, random.between(170, 190), 0.5, 0.01, 4, {1.0, 0.0, 0.33, 0.0, 0.2}, 0.75);
    normalise(pcm, 0.6);
    return pcm;
}

// Six high notes of the scale, shuffled, one after another and ringing over one another.
std::vector<float> hint(Random& random)
{
    std::vector<float> pcm(samplesOf(1.2, RATE));
    for (int n = 0; n < 6; ++n) {
        const double key =
            88 + PENTATONIC[random.below(PENTATONIC.size())] + (n < 4 ? 0 : 12); // the last two an octave up
        addNote(pcm, RATE, 0.08 * n, 1.2 - 0.08 * n, pitch(key), 0.25, 0.002, 6, {1.0, 0.2});
    }
    normalise(pcm, 0.6);
    return pcm;
}

// A short rising pop.
std::vector<float> pick(Random& random)
{
    std::vector<float> pcm(samplesOf(0.18, RATE));
    addNote(pcm, RATE, 0, 0.18, random.between(550, 650), 0.6, 0.002, 25, {1.0, 0.25}, 2.0);
    normalise(pcm, 0.7);
    return pcm;
}

// A soft swoosh of noise over a low thud, as of a lid.
std::vector<float> open(Random& random)
{
    const std::size_t n = samplesOf(0.7, RATE);
    std::vector<float> pcm = lowNoise(n, RATE, 1500, random);
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / RATE;
        pcm[i] = static_cast<float>(pcm[i] * 0.35 * std::sin(std::numbers::pi * t / 0.7));
    }
    addNote(pcm, RATE, 0.45, 0.25, random.between(100, 130), 0.5, 0.005, 18);
    normalise(pcm, 0.6);
    return pcm;
}

// Wind: low noise swelling twice and three times a loop, so that the swells go on across the join.
std::vector<float> wind(Random& random)
{
    constexpr double length = 8.0, fade = 0.5;
    std::vector<float> pcm = lowNoise(samplesOf(length + fade, RATE), RATE, 350, random);
    const double phase1 = random.between(0, TAU), phase2 = random.between(0, TAU);
    for (std::size_t i = 0; i < pcm.size(); ++i) {
        const double t = static_cast<double>(i) / RATE;
        const double swell =
            0.6 + 0.25 * std::sin(TAU * 2 * t / length + phase1) + 0.15 * std::sin(TAU * 3 * t / length + phase2);
        pcm[i] = static_cast<float>(pcm[i] * swell);
    }
    joinLoop(pcm, samplesOf(fade, RATE));
    normalise(pcm, 0.5);
    return pcm;
}

// Birds: a faint breeze and a few chirps, each a run of quick rising whistles, all of them inside the loop.
std::vector<float> birds(Random& random)
{
    constexpr double length = 6.0, fade = 0.5;
    std::vector<float> pcm = lowNoise(samplesOf(length + fade, RATE), RATE, 300, random);
    for (float& v : pcm)
        v *= 0.05f;
    joinLoop(pcm, samplesOf(fade, RATE));
    for (int call = 0; call < 5; ++call) {
        const double start = 0.2 + 1.05 * call + random.between(0, 0.4);
        const double f = random.between(2500, 4000);
        const auto whistles = 2 + random.below(3);
        for (std::size_t k = 0; k < whistles; ++k)
            addNote(pcm, RATE, start + 0.1 * static_cast<double>(k), 0.08, f, 0.25, 0.005, 20, {1.0}, 1.4);
    }
    return pcm;
}

// Hum: a mains-like tone with whole cycles in the loop, and a little noise.
std::vector<float> hum(Random& random)
{
    constexpr double length = 5.0, fade = 0.5;
    std::vector<float> pcm = lowNoise(samplesOf(length + fade, RATE), RATE, 800, random);
    for (float& v : pcm)
        v *= 0.03f;
    joinLoop(pcm, samplesOf(fade, RATE));
    const double f = 50.0 + 5.0 * static_cast<double>(random.below(3)); // 250, 275 or 300 cycles a loop
    const std::array<double, 4> partials = {0.5, random.between(0.15, 0.3), random.between(0.08, 0.15), 0.05};
    for (std::size_t i = 0; i < pcm.size(); ++i) {
        const double t = static_cast<double>(i) / RATE;
        double v = 0;
        for (std::size_t k = 0; k < partials.size(); ++k)
            v += partials[k] * std::sin(TAU * f * static_cast<double>(k + 1) * t);
        pcm[i] += static_cast<float>(0.6 * v);
    }
    return pcm;
}

// Drip: drops with an echo in a quiet room, all of them inside the loop.
std::vector<float> drip(Random& random)
{
    constexpr double length = 7.0, fade = 0.5;
    std::vector<float> pcm = lowNoise(samplesOf(length + fade, RATE), RATE, 200, random);
    for (float& v : pcm)
        v *= 0.04f;
    joinLoop(pcm, samplesOf(fade, RATE));
    for (int drop = 0; drop < 6; ++drop) {
        const double start = 0.1 + 1.1 * drop + random.between(0, 0.4);
        const double f = random.between(900, 1600);
        addNote(pcm, RATE, start, 0.12, f, 0.5, 0.001, 35, {1.0}, 1.8);
        addNote(pcm, RATE, start + 0.25, 0.12, f, 0.15, 0.001, 35, {1.0}, 1.8);
    }
    return pcm;
}

// The episode's track: 20 seconds, eight bars of A minor, F, C and G at 96 beats a minute, stereo: a soft pad
// left and right, a bass on each beat and a melody of chord and scale notes that the seed picks.
std::vector<float> episodeTrack(Random& random)
{
    constexpr double beat = 60.0 / 96;
    constexpr int bars = 8;
    const std::array<std::array<int, 3>, 4> chords = {{{57, 60, 64}, {53, 57, 60}, {48, 52, 55}, {55, 59, 62}}};
    const std::size_t n = samplesOf(bars * 4 * beat, RATE);
    std::vector<float> left(n), right(n), centre(n);
    for (int bar = 0; bar < bars; ++bar) {
        const auto& chord = chords[static_cast<std::size_t>(bar % 4)];
        const double start = bar * 4 * beat;
        for (std::size_t k = 0; k < chord.size(); ++k) {
            auto& side = k % 2 == 0 ? left : right;
            addNote(side, RATE, start, 4 * beat, pitch(chord[k]), 0.12, 0.4, 0.3, {1.0, 0.3, 0.1});
        }
        for (int b = 0; b < 4; ++b)
            addNote(centre, RATE, start + b * beat, beat, pitch(chord[0] - 24), 0.3, 0.01, 3, {1.0, 0.5});
        for (int b = 0; b < 4; ++b) {
            if (b == 3 && random.uniform() < 0.5)
                continue; // a breath at the end of some bars
            const double key = random.uniform() < 0.7 ? chord[random.below(chord.size())] + 12
                                                      : 72 + PENTATONIC[random.below(PENTATONIC.size())];
            addNote(centre, RATE, start + b * beat, beat * 0.95, pitch(key), 0.25, 0.01, 2.5, {1.0, 0.2, 0.1});
        }
    }
    std::vector<float> stereo(2 * n);
    for (std::size_t i = 0; i < n; ++i) {
        stereo[2 * i] = left[i] + centre[i];
        stereo[2 * i + 1] = right[i] + centre[i];
    }
    normalise(stereo, 0.8);
    return stereo;
}

struct Sound {
    const char* file = nullptr;
    std::vector<float> (*make)(Random&) = nullptr;
    int channels = 1;
};

const Sound SOUNDS[] = {
    {"sound/menu/click.ogg", menuClick, 1}, {"sound/menu/hover.ogg", menuHover, 1},
    {"sound/game/found.ogg", found, 1},     {"sound/game/wrong.ogg", wrong, 1},
    {"sound/game/hint.ogg", hint, 1},       {"sound/game/pick.ogg", pick, 1},
    {"sound/game/open.ogg", open, 1},       {"sound/env/L1/wind.ogg", wind, 1},
    {"sound/env/L1/birds.ogg", birds, 1},   {"sound/env/L2/hum.ogg", hum, 1},
    {"sound/env/L2/drip.ogg", drip, 1},     {"music/game/episode1.ogg", episodeTrack, 2},
};

} // namespace

int main(int argc, char** argv)
{
    const auto arguments = lumo::gen::Arguments::read(argc, argv);
    if (!arguments)
        return 2;
    std::uint32_t stream = 0;
    for (const Sound& sound : SOUNDS) {
        Random random(arguments->seed, stream++);
        const auto bytes = lumo::writers::SoundFiles::ogg(sound.make(random), sound.channels, RATE);
        if (!lumo::gen::writeFile(arguments->folder, sound.file, bytes))
            return 1;
    }
    std::printf("%s: %zu sounds\n", arguments->folder.string().c_str(), std::size(SOUNDS));
    return 0;
}
