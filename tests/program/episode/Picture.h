#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace lumo::core {
class Image;
}

namespace program::episode {

// A picture as the data check compares it: straight ARGB pixels, row by row. Two pictures are the same when, both
// scaled to 200 × 150, each channel of each pixel lies within 8 of the other's (colours weighted by their alpha, so
// that the colour of a transparent pixel does not count) at all but 1 % of the pixels.
class Picture {
public:
    static constexpr std::int32_t compareWidth = 200;
    static constexpr std::int32_t compareHeight = 150;
    static constexpr std::int32_t channelTolerance = 8;

    Picture() = default;
    Picture(std::int32_t width, std::int32_t height, std::vector<std::uint32_t> argb);

    // The w × h part at (x, y) of an engine image; an empty picture without an image.
    static Picture of(const lumo::core::Image* image, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h);

    std::int32_t width() const { return w; }
    std::int32_t height() const { return h; }
    // The pixel at (x, y); transparent outside the picture.
    std::uint32_t at(std::int32_t x, std::int32_t y) const;
    std::uint32_t alphaAt(std::int32_t x, std::int32_t y) const { return at(x, y) >> 24; }

    // The picture turned about its centre by sixths of a turn, counter-clockwise as the screen shows it (the
    // way a turn of the engine's rotate by a negative angle goes), at its own size. A pixel taken from between
    // old pixels that differ beyond the tolerance (an edge, which no resampling turns exactly) is marked
    // unsure: comparisons leave it out.
    Picture turned(std::int32_t sixths) const;
    bool unsure(std::int32_t x, std::int32_t y) const;
    // The picture scaled to width × height, each new pixel the area-weighted mean of the pixels it covers, and
    // unsure when any of them is.
    Picture scaled(std::int32_t width, std::int32_t height) const;
    // The number of pixels, at the comparison size, whose channels differ by more than the tolerance; unsure
    // pixels of either picture do not count.
    std::int32_t differingPixels(const Picture& other) const;
    bool same(const Picture& other) const;

private:
    std::int32_t w = 0;
    std::int32_t h = 0;
    std::vector<std::uint32_t> pixels;
    // Empty when every pixel is sure.
    std::vector<bool> unsurePixels;
};

} // namespace program::episode
