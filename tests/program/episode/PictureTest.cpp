#include "Picture.h"

#include <gtest/gtest.h>

namespace {

using program::episode::Picture;

// A 200 × 150 picture (the comparison size, so that scaling changes nothing) of one colour, with the first n
// pixels of another.
Picture withDifferent(std::int32_t n, std::uint32_t colour, std::uint32_t other)
{
    std::vector<std::uint32_t> argb(std::size_t{200} * 150, colour);
    for (std::int32_t i = 0; i < n; ++i)
        argb[static_cast<std::size_t>(i)] = other;
    return {200, 150, std::move(argb)};
}

struct SameCase {
    const char* why;
    std::int32_t pixels;
    std::uint32_t other;
    bool same;
};

constexpr std::uint32_t grey = 0xFF808080;

const SameCase sameCases[] = {
    {"each channel within 8", 30000, 0xFF888078, true},
    {"one channel 9 off everywhere", 30000, 0xFF898080, false},
    {"1 % of the pixels far off", 300, 0xFFFFFFFF, true},
    {"one pixel more than 1 %", 301, 0xFFFFFFFF, false},
    {"transparent pixels of any colour are alike", 0, 0, true},
    {"alpha counts like a colour", 30000, 0xF6808080, false},
};

TEST(EpisodePicture, SameAllowsEightPerChannelAtOnePercentOfThePixels)
{
    const Picture base = withDifferent(0, grey, grey);
    for (const SameCase& c : sameCases)
        EXPECT_EQ(base.same(withDifferent(c.pixels, grey, c.other)), c.same) << c.why;
    EXPECT_TRUE(withDifferent(30000, 0x00FF0000, 0).same(withDifferent(30000, 0x0000FF00, 0)));
}

// An 8 × 6 picture with a mark in its top-left quarter: half a turn moves the mark to the bottom-right quarter,
// a whole turn leaves the picture as it is.
TEST(EpisodePicture, TurnsAboutTheCentre)
{
    const auto marked = [](std::int32_t left, std::int32_t top) {
        std::vector<std::uint32_t> argb(std::size_t{8} * 6, grey);
        for (std::int32_t y = top; y < top + 2; ++y) {
            for (std::int32_t x = left; x < left + 2; ++x)
                argb[(static_cast<std::size_t>(y) * 8) + static_cast<std::size_t>(x)] = 0xFFFFFFFF;
        }
        return Picture(8, 6, std::move(argb));
    };
    const Picture start = marked(1, 1);
    EXPECT_EQ(start.turned(3).differingPixels(marked(5, 3)), 0);
    EXPECT_EQ(start.turned(6).differingPixels(start), 0);
    EXPECT_GT(start.turned(3).differingPixels(start), 300);
}

// The turn goes the way the screen shows counter-clockwise: a mark right of the centre goes up.
TEST(EpisodePicture, ASixthTurnsCounterClockwiseAsSeen)
{
    std::vector<std::uint32_t> argb(std::size_t{41} * 41, 0);
    // A 3 × 3 mark 15 right of the centre.
    for (std::int32_t y = 19; y <= 21; ++y) {
        for (std::int32_t x = 34; x <= 36; ++x)
            argb[(static_cast<std::size_t>(y) * 41) + static_cast<std::size_t>(x)] = 0xFFFFFFFF;
    }
    const Picture turned = Picture(41, 41, argb).turned(1);
    // 60° counter-clockwise as seen: up (smaller y) and to the left.
    const auto cx = static_cast<std::int32_t>(20.5 + 15 * 0.5);
    const auto cy = static_cast<std::int32_t>(20.5 - 15 * 0.866);
    EXPECT_GT(turned.alphaAt(cx, cy), 200u);
    EXPECT_EQ(turned.alphaAt(cx, static_cast<std::int32_t>(20.5 + 15 * 0.866)), 0u);
}

} // namespace
