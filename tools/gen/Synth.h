#pragma once

// The sound generators' building blocks: sample buffers of floats in [-1, 1] at one rate, tones with envelopes
// added at a time, filtered noise and a seamless loop join.

#include "Generator.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <vector>

namespace lumo::gen {

constexpr double TAU = 2 * std::numbers::pi;

// Samples of seconds at rate.
inline std::size_t samplesOf(double seconds, int rate)
{
    return static_cast<std::size_t>(std::lround(seconds * rate));
}

// The level of a note at t seconds into it: a linear attack, then an exponential decay at decay per second, and
// a short release at the note's end so that it never stops on a step.
inline double envelope(double t, double length, double attack, double decay)
{
    if (t < 0 || t >= length)
        return 0;
    const double rise = attack > 0 ? std::min(1.0, t / attack) : 1.0;
    const double release = std::min(1.0, (length - t) / 0.01);
    return rise * std::exp(-decay * std::max(0.0, t - attack)) * release;
}

// Adds a note of frequency f (Hz) from start for length seconds: partials (multiples of f) with their levels,
// each decaying faster the higher it is; glide multiplies the frequency by that much over the note.
inline void addNote(std::vector<float>& pcm, int rate, double start, double length, double f, double level,
                    double attack, double decay, const std::vector<double>& partials = {1.0}, double glide = 1.0)
{
    const std::size_t first = samplesOf(start, rate);
    const std::size_t count = samplesOf(length, rate);
    double phase = 0;
    for (std::size_t i = 0; i < count && first + i < pcm.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        const double frequency = f * std::pow(glide, t / length);
        phase += TAU * frequency / rate;
        double v = 0;
        for (std::size_t k = 0; k < partials.size(); ++k)
            v += partials[k] * std::sin(phase * static_cast<double>(k + 1)) *
                 std::exp(-decay * 0.5 * static_cast<double>(k) * t);
        pcm[first + i] += static_cast<float>(level * v * envelope(t, length, attack, decay));
    }
}

// count samples of white noise through a one-pole low-pass filter of cutoff Hz, scaled to peak near 1.
inline std::vector<float> lowNoise(std::size_t count, int rate, double cutoff, Random& random)
{
    const double a = 1 - std::exp(-TAU * cutoff / rate);
    std::vector<float> out(count);
    double y = 0;
    double peak = 1e-9;
    for (std::size_t i = 0; i < count; ++i) {
        y += a * (random.between(-1, 1) - y);
        out[i] = static_cast<float>(y);
        peak = std::max(peak, std::abs(y));
    }
    for (float& v : out)
        v = static_cast<float>(v / peak);
    return out;
}

// Makes pcm loop without a seam: its last fade samples are faded into its first ones (equal power, for sounds
// that do not follow one another, as noise), then cut off. What is left ends where its start continues.
inline void joinLoop(std::vector<float>& pcm, std::size_t fade)
{
    fade = std::min(fade, pcm.size() / 2);
    const std::size_t length = pcm.size() - fade;
    for (std::size_t i = 0; i < fade; ++i) {
        const double x = (static_cast<double>(i) + 0.5) / static_cast<double>(fade);
        pcm[i] = static_cast<float>(pcm[i] * std::sin(x * std::numbers::pi / 2) +
                                    pcm[length + i] * std::cos(x * std::numbers::pi / 2));
    }
    pcm.resize(length);
}

// Scales pcm so that its largest sample is peak.
inline void normalise(std::vector<float>& pcm, double peak)
{
    float largest = 1e-9f;
    for (float v : pcm)
        largest = std::max(largest, std::abs(v));
    for (float& v : pcm)
        v = static_cast<float>(v * peak / largest);
}

} // namespace lumo::gen
