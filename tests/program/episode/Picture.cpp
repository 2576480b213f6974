/*
 * Turns, scales and compares pictures. Pixels come in through the constructor or through of and
 * are kept as straight ARGB; they are weighed before each mixing or comparison and unweighed after
 * mixing. turned marks pixels taken from edges as unsure, scaled carries the marks along, and
 * differingPixels scales both sides and skips marked pixels before same judges the count. turned
 * and scaled leave their source unchanged: they build a new picture and then give it its marks.
 */
#include "Picture.h"

#include "lumo/core/Image.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace program::episode {

namespace {

// One pixel with its colour weighted by its alpha, each channel 0 to 255: the form in which pixels are mixed and
// compared, so that a transparent pixel mixes and compares as nothing whatever its colour.
using Weighted = std::array<float, 4>; // alpha, red, green, blue

// Half-transparent red, 0x80FF0000, becomes {128, 128, 0, 0}; any pixel of alpha 0 becomes four
// zeros.
Weighted weigh(std::uint32_t argb)
{
    const float a = static_cast<float>(argb >> 24);
    const float f = a / 255.0f;
    return {a, static_cast<float>((argb >> 16) & 0xFF) * f, static_cast<float>((argb >> 8) & 0xFF) * f,
            static_cast<float>(argb & 0xFF) * f};
}

std::uint32_t channel(float value)
{
    return static_cast<std::uint32_t>(std::clamp(std::lround(value), 0L, 255L));
}

// Undoes weigh: {128, 128, 0, 0} gives 0x80FF0000 again. An alpha that rounds to 0 gives a clear
// pixel, which also avoids dividing by zero. Because the factor uses the rounded alpha, a colour
// can pass 255 and needs channel's clamp: alpha 1.4 rounds to 1, and a red of 1.4 × 255 = 357 is
// cut to 255.
std::uint32_t unweigh(const Weighted& p)
{
    const std::uint32_t a = channel(p[0]);
    if (a == 0)
        return 0;
    const float f = 255.0f / static_cast<float>(a);
    return (a << 24) | (channel(p[1] * f) << 16) | (channel(p[2] * f) << 8) | channel(p[3] * f);
}

} // namespace

// Negative sizes count as 0. The check reads pixels, as argb has already been moved from.
Picture::Picture(std::int32_t width, std::int32_t height, std::vector<std::uint32_t> argb)
    : w(std::max(width, 0)), h(std::max(height, 0)), pixels(std::move(argb))
{
    if (pixels.size() != static_cast<std::size_t>(w) * static_cast<std::size_t>(h))
        throw std::invalid_argument("a picture needs width × height pixels");
}

// The engine's signed pixels keep their bits in the cast. getRGB has to return w × h of them, or
// the constructor throws.
Picture Picture::of(const lumo::core::Image* image, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h)
{
    if (image == nullptr || w <= 0 || h <= 0)
        return {};
    std::vector<std::uint32_t> argb;
    argb.reserve(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    for (const std::int32_t p : image->getRGB(x, y, w, h))
        argb.push_back(static_cast<std::uint32_t>(p));
    return {w, h, std::move(argb)};
}

bool Picture::unsure(std::int32_t x, std::int32_t y) const
{
    if (unsurePixels.empty() || x < 0 || y < 0 || x >= w || y >= h)
        return false;
    return unsurePixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)];
}

// Clear pixels beyond the border let turned sample there without bounds checks of its own.
std::uint32_t Picture::at(std::int32_t x, std::int32_t y) const
{
    if (x < 0 || y < 0 || x >= w || y >= h)
        return 0;
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)];
}

// Each new pixel looks clockwise for its source, which turns the picture counter-clockwise: with
// one sixth, the offset (10, 0) reads the old picture at about (5, 8.66), to the lower right. What
// turns out of the frame is lost, and clear pixels fill the corners.
Picture Picture::turned(std::int32_t sixths) const
{
    // Each new pixel takes the old picture at its own centre turned back, sampled bilinearly: a whole turn gives
    // the picture unchanged, and an edge drawn smooth stays smooth.
    const double angle = static_cast<double>(sixths) * std::numbers::pi / 3.0;
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    const double cx = w / 2.0;
    const double cy = h / 2.0;
    bool edge = false;
    const auto sample = [this, &edge](double fx, double fy) {
        // Pixel centres lie at halves, hence the 0.5: a position of 10.75 lies between the columns
        // 10 and 11 with tx = 0.25, so they weigh 0.75 and 0.25. The four weights add up to 1, so
        // the mix needs no division.
        const double x0 = std::floor(fx - 0.5);
        const double y0 = std::floor(fy - 0.5);
        const double tx = fx - 0.5 - x0;
        const double ty = fy - 0.5 - y0;
        const auto ix = static_cast<std::int32_t>(x0);
        const auto iy = static_cast<std::int32_t>(y0);
        Weighted mixed{};
        const Weighted first = weigh(at(ix, iy));
        edge = false;
        const std::array<std::array<double, 3>, 4> corners = {
            {{0, 0, (1 - tx) * (1 - ty)}, {1, 0, tx * (1 - ty)}, {0, 1, (1 - tx) * ty}, {1, 1, tx * ty}}};
        for (const auto& [dx, dy, weight] : corners) {
            const Weighted p = weigh(at(ix + static_cast<std::int32_t>(dx), iy + static_cast<std::int32_t>(dy)));
            for (std::size_t k = 0; k < p.size(); ++k) {
                mixed.at(k) += static_cast<float>(weight) * p.at(k);
                // Each corner is compared with the first one only, whatever its weight: 92 and 108
                // around a first value of 100 are no edge, 91 is.
                edge = edge || std::abs(p.at(k) - first.at(k)) > static_cast<float>(channelTolerance);
            }
        }
        return mixed;
    };
    std::vector<std::uint32_t> out(pixels.size());
    std::vector<bool> edges(pixels.size());
    for (std::int32_t y = 0; y < h; ++y) {
        for (std::int32_t x = 0; x < w; ++x) {
            const double dx = x + 0.5 - cx;
            const double dy = y + 0.5 - cy;
            const Weighted sum = sample(cx + c * dx - s * dy, cy + s * dx + c * dy);
            const std::size_t i =
                static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x);
            out[i] = unweigh(sum);
            // edge belongs to the latest call of sample and must be read before the next one
            // resets it.
            edges[i] = edge;
        }
    }
    Picture result(w, h, std::move(out));
    result.unsurePixels = std::move(edges);
    return result;
}

Picture Picture::scaled(std::int32_t width, std::int32_t height) const
{
    if (width <= 0 || height <= 0)
        return {};
    std::vector<std::uint32_t> out(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    // An empty picture scales to a clear one, so it can still be compared.
    if (w == 0 || h == 0)
        return {width, height, std::move(out)};
    // Without marks in the source this stays empty; unsure then returns false throughout, so the
    // loop never writes into it.
    std::vector<bool> unsureOut(unsurePixels.empty() ? 0 : out.size());
    // Old pixels per new pixel, below 1 when enlarging. From 96 to 200 columns fx is 0.48: new
    // column 2 spans 0.96 to 1.44 and takes 0.04 of column 0 and 0.44 of column 1.
    const double fx = static_cast<double>(w) / width;
    const double fy = static_cast<double>(h) / height;
    for (std::int32_t y = 0; y < height; ++y) {
        const double top = y * fy;
        const double bottom = (y + 1) * fy;
        for (std::int32_t x = 0; x < width; ++x) {
            const double left = x * fx;
            const double right = (x + 1) * fx;
            Weighted sum{};
            double area = 0;
            for (auto sy = static_cast<std::int32_t>(top); sy < h && sy < bottom; ++sy) {
                const double cover_y = std::min<double>(sy + 1, bottom) - std::max<double>(sy, top);
                for (auto sx = static_cast<std::int32_t>(left); sx < w && sx < right; ++sx) {
                    const double cover = cover_y * (std::min<double>(sx + 1, right) - std::max<double>(sx, left));
                    if (cover <= 0)
                        continue;
                    const Weighted p = weigh(at(sx, sy));
                    for (std::size_t k = 0; k < p.size(); ++k)
                        sum.at(k) += static_cast<float>(cover) * p.at(k);
                    area += cover;
                    if (unsure(sx, sy))
                        unsureOut[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                                  static_cast<std::size_t>(x)] = true;
                }
            }
            // Dividing by the covered area makes the sum a mean. Half opaque white and half clear
            // gives 0x80FEFEFE, still nearly white, because the clear half adds no colour.
            if (area > 0) {
                for (float& v : sum)
                    v = static_cast<float>(v / area);
            }
            out[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] =
                unweigh(sum);
        }
    }
    Picture result(width, height, std::move(out));
    result.unsurePixels = std::move(unsureOut);
    return result;
}

// Both sides are brought to one size first, so pictures of different sizes or proportions can
// still match.
std::int32_t Picture::differingPixels(const Picture& other) const
{
    const Picture a = scaled(compareWidth, compareHeight);
    const Picture b = other.scaled(compareWidth, compareHeight);
    std::int32_t count = 0;
    for (std::int32_t y = 0; y < compareHeight; ++y) {
        for (std::int32_t x = 0; x < compareWidth; ++x) {
            if (a.unsure(x, y) || b.unsure(x, y))
                continue;
            const Weighted p = weigh(a.at(x, y));
            const Weighted q = weigh(b.at(x, y));
            for (std::size_t k = 0; k < p.size(); ++k) {
                // A difference of exactly 8 passes: opaque reds of 0x60 and 0x68 agree, 0x60 and
                // 0x69 do not. The break counts a pixel once however many channels differ.
                if (std::abs(p.at(k) - q.at(k)) > static_cast<float>(channelTolerance)) {
                    ++count;
                    break;
                }
            }
        }
    }
    return count;
}

// Of the 30000 pixels compared, 300 may differ and 301 may not. Unsure pixels stay in that total,
// so they count as agreeing.
bool Picture::same(const Picture& other) const
{
    // At most 1 % of the pixels may differ.
    return differingPixels(other) * 100 <= compareWidth * compareHeight;
}

} // namespace program::episode
