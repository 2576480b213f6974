#include "lumo/se/media/vogg/YCbCr.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

using lumo::se::media::vogg::YCbCr;

namespace {

struct PixelCase {
    std::int32_t y, cb, cr;
    std::uint32_t argb;
    const char* why;
};

constexpr PixelCase pixelCases[] = {
    {16, 128, 128, 0xFF000000, "video black"},
    {235, 128, 128, 0xFFFFFFFF, "video white"},
    {255, 128, 128, 0xFFFFFFFF, "above white clamps to 255"},
    {0, 128, 128, 0xFF000000, "below black clamps to 0"},
    {126, 128, 128, 0xFF808080, "mid grey: the rounding term makes it exact"},
    {0, 0, 0, 0xFF008700, "red and blue below 0 clamp, green does not"},
};

TEST(YCbCr, PixelsFollowTheVideoRangeFormulas)
{
    for (const auto& c : pixelCases)
        EXPECT_EQ(YCbCr::pixel(c.y, c.cb, c.cr), c.argb) << c.why;
}

// The BT.601 codes of the primaries come back as the primaries, within the one step that 8-bit codes lose.
TEST(YCbCr, PrimariesComeBackWithinOneStep)
{
    const PixelCase primaries[] = {
        {82, 90, 240, 0xFFFF0000, "red"},
        {145, 54, 34, 0xFF00FF00, "green"},
        {41, 240, 110, 0xFF0000FF, "blue"},
    };
    for (const auto& c : primaries) {
        const std::uint32_t got = YCbCr::pixel(c.y, c.cb, c.cr);
        for (int shift : {16, 8, 0}) {
            const int a = static_cast<int>(got >> shift & 0xFF), b = static_cast<int>(c.argb >> shift & 0xFF);
            EXPECT_LE(std::abs(a - b), 1) << c.why << " channel at bit " << shift;
        }
        EXPECT_EQ(got >> 24, 0xFFu) << c.why;
    }
}

// A 4 × 2 luma plane with distinct chroma per sample position, to see which chroma sample each pixel takes.
struct SitingCase {
    std::int32_t chromaWidth, chromaHeight;
    // Index of the chroma sample that pixel (x, y) uses, row by row.
    std::vector<int> expected;
    const char* why;
};

TEST(YCbCr, ChromaSitingFollowsThePlaneSizes)
{
    const SitingCase cases[] = {
        {2, 1, {0, 0, 1, 1, 0, 0, 1, 1}, "4:2:0: a 2 × 2 block shares one sample"},
        {2, 2, {0, 0, 1, 1, 2, 2, 3, 3}, "4:2:2: two pixels of a row share one"},
        {4, 2, {0, 1, 2, 3, 4, 5, 6, 7}, "4:4:4: one per pixel"},
    };
    const std::uint8_t luma[8] = {126, 126, 126, 126, 126, 126, 126, 126};
    for (const auto& c : cases) {
        // Cr steps by 10 per sample, Cb stays neutral: the red channel tells the sample apart.
        std::vector<std::uint8_t> cb(8, 128), cr(8);
        for (int i = 0; i < 8; ++i)
            cr[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(100 + 10 * i);
        YCbCr::Planes planes{{{luma, 4, 2, 4},
                              {cb.data(), c.chromaWidth, c.chromaHeight, c.chromaWidth},
                              {cr.data(), c.chromaWidth, c.chromaHeight, c.chromaWidth}}};
        std::vector<std::uint32_t> out(8);
        ASSERT_TRUE(YCbCr::convert(planes, out.data())) << c.why;
        for (std::size_t i = 0; i < 8; ++i) {
            const int sample = c.expected[i];
            EXPECT_EQ(out[i], YCbCr::pixel(126, 128, 100 + 10 * sample)) << c.why << " pixel " << i;
        }
    }
}

TEST(YCbCr, BottomUpPlanesGiveTheTopRowFirst)
{
    // Rows stored last-first: data points at the top row and the stride is negative.
    const std::uint8_t luma[4] = {235, 235, 16, 16}; // memory: bottom row (white), top row (black)
    const std::uint8_t chroma[1] = {128};
    YCbCr::Planes planes{{{luma + 2, 2, 2, -2}, {chroma, 1, 1, 1}, {chroma, 1, 1, 1}}};
    std::vector<std::uint32_t> out(4);
    ASSERT_TRUE(YCbCr::convert(planes, out.data()));
    EXPECT_EQ(out, (std::vector<std::uint32_t>{0xFF000000, 0xFF000000, 0xFFFFFFFF, 0xFFFFFFFF}));
}

TEST(YCbCr, ChromaTooSmallForTheLumaIsRefused)
{
    const std::uint8_t luma[16] = {};
    const std::uint8_t chroma[1] = {128};
    YCbCr::Planes planes{{{luma, 4, 4, 4}, {chroma, 1, 1, 1}, {chroma, 1, 1, 1}}}; // 4:2:0 needs 2 × 2
    std::vector<std::uint32_t> out(16, 7);
    EXPECT_FALSE(YCbCr::convert(planes, out.data()));
    EXPECT_EQ(out[0], 7u);
}

} // namespace

namespace {

// The whole-row converter gives what pixel() gives, over every luma value and chroma at and beyond its limits.
TEST(YCbCr, RowsAgreeWithSinglePixels)
{
    // 300 pixels a row: longer than the converter's inner step of 256.
    std::vector<std::uint8_t> luma(300 * 2);
    for (std::size_t i = 0; i < luma.size(); ++i)
        luma[i] = static_cast<std::uint8_t>(i & 0xFF);
    const std::uint8_t chromaValues[] = {0, 16, 128, 240, 255};
    for (std::uint8_t cb : chromaValues) {
        for (std::uint8_t cr : chromaValues) {
            const std::vector<std::uint8_t> blue(150, cb), red(150, cr);
            YCbCr::Planes planes{{{luma.data(), 300, 2, 300}, {blue.data(), 150, 1, 150}, {red.data(), 150, 1, 150}}};
            std::vector<std::uint32_t> out(luma.size());
            ASSERT_TRUE(YCbCr::convert(planes, out.data()));
            for (std::size_t i = 0; i < out.size(); ++i)
                ASSERT_EQ(out[i], YCbCr::pixel(luma[i], cb, cr))
                    << "Y " << int(luma[i]) << " Cb " << int(cb) << " Cr " << int(cr);
        }
    }
}

} // namespace
