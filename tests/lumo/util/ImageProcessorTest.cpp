/*
 * Pins down integer arithmetic on packed 32-bit ARGB pixels: tinting, masking, mixing and scaling,
 * plus a percentage text. Most expected values are exact, including the small losses from
 * truncating shifts, so a change that rounds better fails here too. Overlays given a pixel vector
 * change it in place, while those given an image leave it alone and return another. The last tests
 * share a fixture that diverts the process-wide note log into a string and puts standard output
 * back afterwards.
 */
#include "lumo/util/ImageProcessor.h"

#include "lumo/core/Exceptions.h"
#include "lumo/core/Log.h"
#include "lumo/test/MemoryImage.h"

#include <gtest/gtest.h>

#include <iostream>
#include <sstream>

using lumo::core::Log;
using lumo::test::MemoryImage;
using lumo::util::ImageProcessor;

namespace {

// Keeps the bits and changes only the type: 0xFF000000 does not fit a signed 32-bit value as a
// number, so braced lists would reject it without the cast.
std::int32_t argb(std::uint32_t value)
{
    return static_cast<std::int32_t>(value);
}

struct OverlayCase {
    std::uint32_t pixel;
    std::uint32_t colour;
    std::uint32_t expected;
    const char* why;
};

// Each colour channel moves by (colour - pixel) x colour alpha >> 8. In the fourth row red goes
// from 16 by 239 x 255 >> 8 = 238 to 254, and green from 32 by -32 x 255 >> 8 = -32 to 0.
constexpr OverlayCase overlayCases[] = {
    {0xFF000000, 0x80FFFFFF, 0xFF7F7F7F, "255 x 128 >> 8 = 127"},
    {0xFF000000, 0xFFFFFFFF, 0xFFFEFEFE, "256ths: full alpha moves 255/256 of the way"},
    {0xFFFFFFFF, 0x80000000, 0xFF7F7F7F, "the shift floors a negative step: -127.5 gives -128"},
    {0x40102030, 0xFFFF0000, 0x40FE0000, "the pixel's own alpha stays"},
    {0x00123456, 0x00FFFFFF, 0x00123456, "a colour with alpha 0 changes nothing"},
};

TEST(ImageProcessor, ColorOverlayTintsBy256ths)
{
    for (const auto& c : overlayCases) {
        std::vector<std::int32_t> pixels{argb(c.pixel)};
        ImageProcessor::colorOverlay(pixels, argb(c.colour));
        EXPECT_EQ(static_cast<std::uint32_t>(pixels[0]), c.expected) << c.why;
    }
}

TEST(ImageProcessor, ColorOverlayOfImageMakesNewImageOfSameSize)
{
    auto image = MemoryImage::filled(3, 2, argb(0xFF000000));
    const auto tinted = ImageProcessor::colorOverlay(image, argb(0x80FFFFFF));

    ASSERT_NE(tinted, image);
    EXPECT_EQ(tinted->getWidth(), 3);
    EXPECT_EQ(tinted->getHeight(), 2);
    // The last pixel is read in both images: the tint reached the end of the new one, and the
    // source kept its black.
    EXPECT_EQ(tinted->getRGB(2, 1), argb(0xFF7F7F7F));
    EXPECT_EQ(image->getRGB(2, 1), argb(0xFF000000));
    EXPECT_THROW(ImageProcessor::colorOverlay(nullptr, 0), lumo::core::NullPointerException);
}

TEST(ImageProcessor, MaskOverlayHalvesAlphaWithHalfMask)
{
    // The single mask pixel repeats over the whole row. Alpha becomes alpha x 128 >> 8, so 255
    // gives 127, and the colour bytes stay even where alpha drops to 0.
    const auto mask = MemoryImage::create(1, 1, MemoryImage::Pixels{argb(0x00000080)});
    std::vector<std::int32_t> pixels{argb(0xFF112233), argb(0x81445566), argb(0x01000000)};

    ImageProcessor::maskOverlay(pixels, 3, *mask);

    // The remainder is dropped: 0x81 gives 0x40, 0x01 gives 0.
    EXPECT_EQ(pixels, (std::vector<std::int32_t>{argb(0x7F112233), argb(0x40445566), argb(0x00000000)}));
}

TEST(ImageProcessor, MaskOverlayTilesMaskByColumnAndRow)
{
    // Lowest bytes: row 0 = FF 00, row 1 = 00 FF. Only the lowest byte counts, not the mask's alpha.
    const auto mask = MemoryImage::create(
        2, 2, MemoryImage::Pixels{argb(0x000000FF), argb(0xFFFFFF00), argb(0xFFFFFF00), argb(0x000000FF)});
    // Three whole rows of three and one pixel over. Both sizes exceed the mask's 2 x 2, so column
    // 2 and row 2 must wrap to mask column 0 and row 0.
    std::vector<std::int32_t> pixels(3 * 3 + 1, argb(0xFFABCDEF));

    ImageProcessor::maskOverlay(pixels, 3, *mask);

    const std::int32_t kept = argb(0xFEABCDEF); // 255 x 255 >> 8
    const std::int32_t gone = argb(0x00ABCDEF);
    const std::vector<std::int32_t> expected{kept,
                                             gone,
                                             kept, //
                                             gone,
                                             kept,
                                             gone, //
                                             kept,
                                             gone,
                                             kept,              // the mask's rows wrap
                                             argb(0xFFABCDEF)}; // past the last whole row: untouched
    EXPECT_EQ(pixels, expected);
}

TEST(ImageProcessor, MaskOverlayWithoutRowsOrMaskLeavesPixels)
{
    const std::vector<std::int32_t> original{argb(0xFF010203), argb(0xFF040506)};
    const auto half = MemoryImage::create(1, 1, MemoryImage::Pixels{0x80});
    const auto empty = MemoryImage::create(0, 0);

    // A width of 0 or less gives no rows to walk, and an empty mask has no size to wrap by;
    // neither may end in a division by zero.
    for (const auto& [width, mask] : {std::pair{0, half}, std::pair{-1, half}, std::pair{2, empty}}) {
        auto pixels = original;
        ImageProcessor::maskOverlay(pixels, width, *mask);
        EXPECT_EQ(pixels, original) << "width " << width << ", mask " << mask->getWidth();
    }
}

TEST(ImageProcessor, MaskOverlayOfImageMasksCopy)
{
    auto image = MemoryImage::filled(2, 2, argb(0xFF000000));
    const auto masked = ImageProcessor::maskOverlay(image, MemoryImage::create(1, 1, MemoryImage::Pixels{0x80}));

    // 255 x 128 >> 8 = 127 for all four pixels, while the source keeps its full alpha.
    EXPECT_EQ(masked->getRGB(0, 0, 2, 2), std::vector<std::int32_t>(4, argb(0x7F000000)));
    EXPECT_EQ(image->getRGB(1, 1), argb(0xFF000000));
}

// Serves both tables below; the fields after dst are passed on in the order declared here.
struct MixCase {
    std::uint32_t dst;
    std::int32_t f, a, r, g, b;
    std::uint32_t expected;
    const char* why;
};

// In the third row red is 255 x 128 >> 8 = 127 (7F) and blue 100 x 128 >> 8 = 50 (32). The last
// row shows that channels are not clamped, so a caller must keep them within 0 to 255.
constexpr MixCase mixCases[] = {
    {0x00000000, 128, 255, 1, 2, 3, 0x7F010203, "transparent: alpha a·f >> 8, colour as given"},
    {0xFF000000, 256, 0, 255, 255, 255, 0x00FFFFFF, "f = 256 reaches the colour: transparent white"},
    {0xFF000000, 128, 255, 255, 0, 100, 0xFF7F0032, "half way per channel"},
    {0x80FFFFFF, 0, 0, 0, 0, 0, 0x80FFFFFF, "f = 0 keeps dst"},
    {0x00000000, 256, 0, 0x1FF, 0, 0, 0x01FF0000, "transparent: an oversized red spills into alpha"},
};

TEST(ImageProcessor, MixBlendsTowardColour)
{
    for (const auto& c : mixCases)
        EXPECT_EQ(static_cast<std::uint32_t>(ImageProcessor::mix(argb(c.dst), c.f, c.a, c.r, c.g, c.b)), c.expected)
            << c.why;
}

// These sums are not clamped either. In the second row each channel gains 255 x 128 >> 8 = 127,
// and 0x10 + 0x7F = 0x8F; in the third, blue reaches 255 + 255 = 0x1FE and its top bit lands in
// green.
constexpr MixCase mixACases[] = {
    {0x00000000, 256, 255, 128, 64, 1, 0xFF804001, "f = 256 adds the colour as it is"},
    {0x10101010, 128, 255, 255, 255, 255, 0x8F8F8F8F, "half of each channel added"},
    {0x000000FF, 256, 0, 0, 0, 255, 0x000001FE, "blue carries into green"},
    {0xFF000000, 256, 255, 0, 0, 0, 0xFE000000, "alpha wraps at 32 bits"},
    {0x00000000, 257, 0, 0, 0, 255, 0x000000FF, "only bits 8-15 of the product: 65535 gives 255"},
};

TEST(ImageProcessor, MixAAddsWeightedColourWithCarries)
{
    for (const auto& c : mixACases)
        EXPECT_EQ(static_cast<std::uint32_t>(ImageProcessor::mixA(argb(c.dst), c.f, c.a, c.r, c.g, c.b)), c.expected)
            << c.why;
}

TEST(ImageProcessor, PercKeepsFourCharacters)
{
    // The fraction of a percent is dropped, so 0.999 gives 99. Short text is padded on the left,
    // and long text keeps only its last four characters: 12.34 makes 1234%, which leaves 234%.
    const std::pair<float, const char*> cases[] = {
        {0.5f, " 50%"},   {1.0f, "100%"},   {0.05f, "  5%"},  {0.0f, "  0%"},
        {0.999f, " 99%"}, {12.34f, "234%"}, {-0.05f, " -5%"},
    };
    for (const auto& [x, expected] : cases)
        EXPECT_EQ(ImageProcessor::perc(x), expected) << x;
}

TEST(ImageProcessor, ScaleByOneReturnsSameObject)
{
    std::shared_ptr<lumo::core::Image> image = MemoryImage::filled(10, 5, argb(0xFF808080));
    // Compares the pointers: no copy is made, so a caller that changes the result changes its
    // source as well.
    EXPECT_EQ(ImageProcessor::scale(image, 1.0f), image);
}

TEST(ImageProcessor, ScaleUpGoesThroughBilinear)
{
    std::shared_ptr<lumo::core::Image> image = MemoryImage::filled(10, 5, argb(0xFF808080));

    const auto scaled = ImageProcessor::scale(image, 2.0f);

    ASSERT_EQ(scaled->getWidth(), 20);
    ASSERT_EQ(scaled->getHeight(), 10);
    // The bilinear weights add up to 255², so a uniform image comes out darker: 128 -> 127, 255 -> 253.
    EXPECT_EQ(scaled->getRGB(0, 0, 20, 10), std::vector<std::int32_t>(200, argb(0xFD7F7F7F)));
}

TEST(ImageProcessor, ScaleUpInterpolatesBetweenNeighbours)
{
    // 2 x 1 from black to white, stretched to 5 columns: step (1 << 16) / 4 = 0.25 of a pixel.
    const auto image = MemoryImage::create(2, 1, MemoryImage::Pixels{argb(0xFF000000), argb(0xFFFFFFFF)});

    const auto pixels = ImageProcessor::scale2ARGBup(*image, 0, 0, 2, 1, 5, 1);

    ASSERT_EQ(pixels.size(), 5u);
    // Column i lies i x 64 / 256 of the way to white, and the second 255 is the vertical weight of
    // the only row. Column 1 gives 255 x 64 x 255 >> 16 = 63.
    const std::int32_t expectedRed[] = {0, 255 * 64 * 255 >> 16, 255 * 128 * 255 >> 16, 255 * 192 * 255 >> 16};
    // The last column sits on x0 = 1 with u = 0: all of its weight is in the (255 - u) term.
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_EQ((pixels[i] >> 16) & 0xFF, expectedRed[i]) << i;
    // Full weight is 255 and not 256, so even a column exactly on white gives 255 x 255 x 255 >>
    // 16 = 253 (FD), in alpha too.
    EXPECT_EQ(static_cast<std::uint32_t>(pixels[4]), 0xFDFDFDFDu);
}

TEST(ImageProcessor, ScaleUpToOneColumnOrRowSamplesTheFirst)
{
    const auto image =
        MemoryImage::create(3, 1, MemoryImage::Pixels{argb(0xFF0000FF), argb(0xFF00FF00), argb(0xFFFF0000)});

    // The step divides by the target columns less one, which is 0 for a single column, so this
    // size needs its own handling. The first pixel, blue, then fills all four rows.
    const auto column = ImageProcessor::scale2ARGBup(*image, 0, 0, 3, 1, 1, 4);

    EXPECT_EQ(column, std::vector<std::int32_t>(4, argb(0xFD0000FD)));
}

TEST(ImageProcessor, ScaleUpReadsSourceRectangle)
{
    auto image = MemoryImage::filled(4, 4, argb(0xFF000000));
    image->setRGB(2, 1, argb(0xFFFFFFFF));

    // The rectangle is just the white pixel at (2, 1). Its neighbours are black, so a read outside
    // it would darken the result below FD.
    EXPECT_EQ(ImageProcessor::scale2ARGB(*image, 2, 1, 1, 1, 2, 2), std::vector<std::int32_t>(4, argb(0xFDFDFDFD)));
}

TEST(ImageProcessor, ScaleDownAveragesAreasAndSkipsTransparentPixels)
{
    auto image = MemoryImage::filled(4, 4, argb(0xFFFFFFFF));
    // White with alpha 0: were only its alpha left out, the colour channels of the last target
    // pixel would still reach F8.
    image->setRGB(3, 3, 0x00FFFFFF);

    const auto pixels = ImageProcessor::scale2ARGB(*image, 2, 2);

    // Each source pixel covers a quarter: weight (int)(0.25 x 255) = 63, 255 x 63 >> 8 = 62 per pixel.
    EXPECT_EQ(pixels[0], argb(0xF8F8F8F8));
    // Four source pixels of 62 add up to 248 (F8); with the transparent one skipped, three give
    // 186 (BA).
    EXPECT_EQ(pixels[2], argb(0xF8F8F8F8));
    EXPECT_EQ(pixels[3], argb(0xBABABABA)) << "three pixels of four";
}

TEST(ImageProcessor, ScaleDownByFactorGivesTruncatedSize)
{
    std::shared_ptr<lumo::core::Image> image = MemoryImage::filled(10, 5, argb(0xFF000000));

    const auto scaled = ImageProcessor::scale(image, 0.5f);

    EXPECT_EQ(scaled->getWidth(), 5);
    // 5 x 0.5 = 2.5 is cut to 2.
    EXPECT_EQ(scaled->getHeight(), 2);
}

TEST(ImageProcessor, EmptyTargetOrSourceGivesNoCrash)
{
    const auto image = MemoryImage::filled(4, 4, argb(0xFFFFFFFF));

    EXPECT_TRUE(ImageProcessor::scale2ARGB(*image, 0, 3).empty());
    EXPECT_TRUE(ImageProcessor::scale2ARGBdown(*image, 0, 0, 4, 4, 3, 0).empty());
    // An empty source still gives a full-sized result, 2 x 2 transparent pixels, whereas an empty
    // target gives an empty vector.
    EXPECT_EQ(ImageProcessor::scale2ARGB(*image, 0, 0, 0, 0, 2, 2), std::vector<std::int32_t>(4, 0));
}

// The note stream belongs to the whole process, so each test swaps in its own and must put the old
// target back, or later tests would write into this one's string.
class ImageProcessorDown : public ::testing::Test {
protected:
    std::shared_ptr<std::ostringstream> notes = std::make_shared<std::ostringstream>();

    void SetUp() override { Log::setStream(Log::NOTE, notes); }
    void TearDown() override
    {
        // The deleter does nothing because std::cout is not owned here and must not be deleted
        // when the log lets go of it.
        Log::setStream(Log::NOTE, Log::Stream(&std::cout, [](std::ostream*) {}));
    }
};

TEST_F(ImageProcessorDown, KeepsUniformImageUniformWithoutLogging)
{
    const auto image = MemoryImage::filled(6, 6, argb(0xFF804020));

    const auto pixels = ImageProcessor::scale2ARGBdown(*image, 0, 0, 6, 6, 3, 3);

    ASSERT_EQ(pixels.size(), 9u);
    for (const auto pixel : pixels) {
        EXPECT_EQ(pixel, pixels[0]);
        // Shifting a negative pixel right brings in copies of the sign bit; the mask removes them.
        EXPECT_NEAR((pixel >> 16) & 0xFF, 0x80, 8);
        EXPECT_NEAR(pixel & 0xFF, 0x20, 10); // truncated weights lose a little
    }
    EXPECT_EQ(notes->str(), "") << "no log lines per pixel";
}

TEST_F(ImageProcessorDown, SaturatesInsteadOfCarrying)
{
    // 3 -> 2 spreads the middle pixels unevenly; a sum over 255 must not run into the next channel.
    const auto image = MemoryImage::filled(3, 3, argb(0xFF0000FF));

    // Each target pixel covers 1.5 source pixels a side, so the middle row and column are split
    // between neighbours.
    const auto pixels = ImageProcessor::scale2ARGBdown(*image, 0, 0, 3, 3, 2, 2);

    for (const auto pixel : pixels) {
        // The source has no red or green, so a bit here can only have come out of blue. The next
        // check stops blue from losing more than 15 of its 255.
        EXPECT_EQ(pixel & 0x00FFFF00, 0) << std::hex << pixel;
        EXPECT_GE(pixel & 0xFF, 0xF0) << std::hex << pixel;
    }
}

TEST_F(ImageProcessorDown, TransparentSourceAddsNothing)
{
    // The colour bytes are white on purpose: if alpha 0 did not exclude a pixel, they would show
    // in the sums of either variant.
    const auto image = MemoryImage::filled(4, 4, 0x00FFFFFF);

    EXPECT_EQ(ImageProcessor::scale2ARGBdown(*image, 0, 0, 4, 4, 2, 2), std::vector<std::int32_t>(4, 0));
    EXPECT_EQ(ImageProcessor::scale2ARGBdownF(*image, 0, 0, 4, 4, 2, 2), std::vector<std::int32_t>(4, 0));
}

} // namespace
