// Writes the game's intro clip: lumo_gen_intro_clip <data folder> <seed> writes <data folder>/video/intro.ogv,
// three seconds at 320 × 240 and 25 frames a second (Theora) with a stereo soundtrack (Vorbis, 44100 Hz): a sun
// rising over rolling hills under an evening sky, fading in from black and out to it, to a swelling chord. The
// seed picks the sky's and the hills' colours and the chord; size, length and motion stay the same.
#include "Generator.h"
#include "Synth.h"
#include "lumo/writers/OggClip.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

using lumo::gen::Random;
using lumo::gen::TAU;

constexpr std::int32_t WIDTH = 320;
constexpr std::int32_t HEIGHT = 240;
constexpr std::int32_t FPS = 25;
// 3 * 25 gives 75 frames, numbered 0 to 74.
constexpr std::int32_t FRAMES = 3 * FPS;
constexpr std::int32_t RATE = 44100;

struct Colour {
    double r = 0, g = 0, b = 0;
};

Colour mix(const Colour& a, const Colour& b, double t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// Light scales each channel before the clamp, so 0 gives opaque black and nothing overflows its
// byte. A channel of 0.5 at light 0.5 becomes 0.25 * 255 = 63.75, rounded to 64.
std::uint32_t argb(const Colour& c, double light)
{
    const auto channel = [light](double v) {
        return static_cast<std::uint32_t>(std::lround(std::clamp(v * light, 0.0, 1.0) * 255));
    };
    return 0xFF000000u | channel(c.r) << 16 | channel(c.g) << 8 | channel(c.b);
}

Colour randomColour(Random& random, const Colour& low, const Colour& high)
{
    // Braces evaluate their elements left to right, so red, green and blue are drawn in that
    // order; as arguments of an ordinary function call their order would be open, and one seed
    // could give different colours.
    return {random.between(low.r, high.r), random.between(low.g, high.g), random.between(low.b, high.b)};
}

class Scene {
public:
    // Members are initialised in the order of their declaration, which is also the order of the
    // draws: reordering the fields changes the picture that a seed gives.
    explicit Scene(Random& random)
        : skyTop(randomColour(random, {0.05, 0.05, 0.25}, {0.2, 0.15, 0.45})),
          skyBottom(randomColour(random, {0.85, 0.45, 0.25}, {1.0, 0.7, 0.45})),
          sun(randomColour(random, {1.0, 0.8, 0.4}, {1.0, 0.95, 0.7})),
          nearHills(randomColour(random, {0.05, 0.2, 0.1}, {0.15, 0.35, 0.2})),
          farHills(randomColour(random, {0.2, 0.25, 0.35}, {0.35, 0.4, 0.5})), phase(random.between(0, TAU))
    {}

    // Tests the layers from front to back and returns at the first hit, so the hills hide the sun.
    // The result depends only on the arguments and the fixed fields, so pixels may be asked for in
    // any order.
    std::uint32_t pixel(std::int32_t n, std::int32_t x, std::int32_t y) const
    {
        const double t = static_cast<double>(n) / FRAMES; // 0 … 1 over the clip
        // The ramps take a fifth of the clip each, 15 frames: frame 0 is black, frames 15 to 60
        // have full light, and frame 74 still has (1/75) / 0.2, about 0.07.
        const double fade = std::min({1.0, t / 0.2, (1 - t) / 0.2});
        const double fx = x, fy = y;
        // Ridge heights in pixels from the top, so a larger value lies lower: far stays within 130
        // to 170, near within 162 to 208. Only near depends on n, which slides its broad wave left
        // by 57 * 0.02 = 1.14 pixels a frame.
        const double far = 150 + 14 * std::sin(fx / 41 + phase) + 6 * std::sin(fx / 13);
        const double near = 185 + 18 * std::sin(fx / 57 + 2 * phase + 0.02 * n) + 5 * std::sin(fx / 9 + phase);
        if (fy >= near)
            return argb(nearHills, fade * (0.8 + 0.2 * (fy - near) / HEIGHT));
        if (fy >= far)
            return argb(farHills, fade);
        // The centre moves from (90, 170) towards (230, 80), and starts at or below the far ridge.
        const double sunX = 90 + 140 * t, sunY = 170 - 90 * t;
        const double d = std::hypot(fx - sunX, fy - sunY);
        // The gradient ends at this column's ridge; far is at least 130, so the division is sound.
        const Colour sky = mix(skyTop, skyBottom, std::clamp(fy / far, 0.0, 1.0));
        if (d < 22)
            return argb(sun, fade);
        // The glow is 0.6 at the disc's edge and falls by a factor of e every 30 pixels.
        const double glow = std::exp(-(d - 22) / 30) * 0.6;
        return argb(mix(sky, sun, glow), fade);
    }

private:
    Colour skyTop, skyBottom, sun, nearHills, farHills;
    double phase;
};

// A major or minor chord over a root the seed picks, swelling in and dying away, its notes spread over the two
// channels.
std::vector<float> soundtrack(Random& random)
{
    const std::size_t n = lumo::gen::samplesOf(static_cast<double>(FRAMES) / FPS, RATE);
    std::vector<float> left(n), right(n);
    const double root = 48 + static_cast<double>(random.below(7));
    const double third = random.uniform() < 0.5 ? 3 : 4;
    // Root, third and fifth an octave up, and the root two octaves up: a major chord on 48 gives
    // 48, 64, 67 and 72.
    const std::array<double, 4> keys = {root, root + third + 12, root + 19, root + 24};
    for (std::size_t k = 0; k < keys.size(); ++k) {
        const double f = 440.0 * std::pow(2.0, (keys[k] - 69) / 12);
        // Each note starts 0.1 seconds after the one before and is shorter by as much, so all end
        // at 2.9 seconds, inside the clip.
        lumo::gen::addNote(k % 2 == 0 ? left : right, RATE, 0.1 * static_cast<double>(k), 2.9 - 0.1 * k, f, 0.2, 1.2,
                           0.4, {1.0, 0.35, 0.15});
    }
    std::vector<float> stereo(2 * n);
    for (std::size_t i = 0; i < n; ++i) {
        stereo[2 * i] = 0.8f * left[i] + 0.2f * right[i];
        stereo[2 * i + 1] = 0.2f * left[i] + 0.8f * right[i];
    }
    lumo::gen::normalise(stereo, 0.6);
    return stereo;
}

} // namespace

int main(int argc, char** argv)
{
    const auto arguments = lumo::gen::Arguments::read(argc, argv);
    if (!arguments)
        return 2;
    Random pictures(arguments->seed, 0);
    // A stream of its own keeps the chord unchanged when the scene draws more or fewer numbers.
    Random sound(arguments->seed, 1);
    const Scene scene(pictures);
    const std::vector<float> track = soundtrack(sound);

    lumo::writers::OggClip::Settings settings;
    settings.width = WIDTH;
    settings.height = HEIGHT;
    settings.fpsNumerator = FPS;
    settings.frames = FRAMES;
    settings.keyFrameInterval = FPS;
    settings.quality = 40;
    settings.audioRate = RATE;
    settings.channels = 2;
    // This and the sound callback hold references, so scene and track must live until encode
    // returns.
    settings.picture = [&scene](std::int32_t n, std::int32_t x, std::int32_t y) { return scene.pixel(n, x, y); };
    settings.sound = [&track](std::int32_t channel, std::int64_t sample) {
        // The track is interleaved: sample 10 of channel 1 is at index 21. Past the end the
        // callback gives silence.
        const auto at = static_cast<std::size_t>(2 * sample + channel);
        return at < track.size() ? track[at] : 0.0f;
    };
    if (!lumo::gen::writeFile(arguments->folder, "video/intro.ogv", lumo::writers::OggClip::encode(settings)))
        return 1;
    std::printf("%s: video/intro.ogv\n", arguments->folder.string().c_str());
    return 0;
}
