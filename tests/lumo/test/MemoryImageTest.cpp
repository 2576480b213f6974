/*
 * Pins down the pixel arithmetic and the sharing rules of the in-memory image. Most tests build a
 * tiny image with known values, apply one operation and compare the pixels with results worked out
 * by hand. Pixels are ARGB values stored row by row. The last two tests cover the image's life:
 * use after dispose, and the render it hands out again.
 */
#include "lumo/test/MemoryImage.h"

#include "lumo/core/Exceptions.h"
#include "lumo/test/RecordingRender.h"

#include <gtest/gtest.h>

using lumo::test::MemoryImage;

namespace {

// Colours with an alpha of 0x80 or more do not fit a signed literal; without the cast the braced
// lists below would be narrowing errors.
std::int32_t argb(std::uint32_t value)
{
    return static_cast<std::int32_t>(value);
}

// 3 x 2, each pixel distinct.
std::shared_ptr<MemoryImage> sample()
{
    // Row 0 holds 1 to 3 and row 1 holds 4 to 6, so pixel (x, y) is 3 × y + x + 1.
    return MemoryImage::create(3, 2, MemoryImage::Pixels{1, 2, 3, 4, 5, 6});
}

TEST(MemoryImage, ReadsPixelsByRectangleAndScan)
{
    const auto image = sample();
    EXPECT_EQ(image->getRGB(2, 1), 6);
    EXPECT_EQ(image->getRGB(1, 0, 2, 2), (std::vector<std::int32_t>{2, 3, 5, 6}));

    std::vector<std::int32_t> out(8, -1);
    // Offset 1 and scan length 4: row 0 goes to indices 1 and 2, row 1 to 5 and 6. The entries
    // between keep their -1.
    image->getRGB(0, 0, 2, 2, out, 1, 4);
    EXPECT_EQ(out, (std::vector<std::int32_t>{-1, 1, 2, -1, -1, 4, 5, -1}));

    EXPECT_THROW(image->getRGB(3, 0), lumo::core::IndexOutOfBoundsException);
    EXPECT_THROW(image->getRGB(0, 0, 4, 1), lumo::core::IndexOutOfBoundsException);
    // The last pixel would go to index 5 + 4 + 1 = 10, beyond the 8 entries.
    EXPECT_THROW(image->getRGB(0, 0, 2, 2, out, 5, 4), lumo::core::IndexOutOfBoundsException);
    EXPECT_THROW(MemoryImage(2, 2, {1, 2, 3}), lumo::core::IllegalArgumentException);
}

TEST(MemoryImage, ShallowCopySharesPixelsUntilScaled)
{
    const auto image = sample();
    const auto shallow = std::dynamic_pointer_cast<MemoryImage>(image->copy(false));
    const auto deep = std::dynamic_pointer_cast<MemoryImage>(image->copy(true));

    image->setRGB(0, 0, 9);
    EXPECT_EQ(shallow->getRGB(0, 0), 9);
    EXPECT_EQ(deep->getRGB(0, 0), 1);

    // Scaling gives the image pixels of its own; the shallow copy keeps the old ones and its width
    // of 3.
    image->scale(2.0f, false);
    EXPECT_FALSE(shallow->sharesPixelsWith(*image));
    EXPECT_EQ(shallow->getWidth(), 3);
    EXPECT_EQ(image->getWidth(), 6);
}

TEST(MemoryImage, CreatesImagesFromRectangleAndPixels)
{
    const auto image = sample();
    const auto part = image->createImage(1, 1, 2, 1);
    EXPECT_EQ(part->getRGB(0, 0, 2, 1), (std::vector<std::int32_t>{5, 6}));
    // Without pixels given, the new image starts fully transparent.
    EXPECT_EQ(image->createImage(2, 1)->getRGB(0, 0, 2, 1), (std::vector<std::int32_t>{0, 0}));
    EXPECT_EQ(image->createImage(1, 2, {7, 8})->getRGB(0, 1), 8);
}

TEST(MemoryImage, MaskKeepsOnlyWhatTheMaskCovers)
{
    auto image = MemoryImage::filled(3, 1, argb(0xFF102030));
    const auto mask = MemoryImage::create(2, 1, MemoryImage::Pixels{argb(0x80000000), argb(0xFF000000)});

    // Only alpha changes: 255 × 128 / 255 = 128 in the first column. The colour 102030 stays even
    // where alpha falls to 0.
    image->mask(*mask);

    // alpha × mask alpha / 255; the third column lies beyond the mask.
    EXPECT_EQ(image->getRGB(0, 0, 3, 1),
              (std::vector<std::int32_t>{argb(0x80102030), argb(0xFF102030), argb(0x00102030)}));
}

TEST(MemoryImage, OverlayTintsVisiblePixelsBy255ths)
{
    auto image = MemoryImage::create(2, 1, MemoryImage::Pixels{argb(0xFF000000), argb(0x00000000)});

    // The tint leaves each pixel's own alpha alone, so the transparent pixel stays 0.
    image->overlay(argb(0xFFFFFFFF));
    EXPECT_EQ(image->getRGB(0, 0, 2, 1), (std::vector<std::int32_t>{argb(0xFFFFFFFF), 0}));

    image->overlay(argb(0x80000000));
    EXPECT_EQ(image->getRGB(0, 0), argb(0xFF7F7F7F)); // 255 - 255 × 128 / 255 = 127
}

TEST(MemoryImage, ScalesNearestOrSmooth)
{
    auto nearest = MemoryImage::create(2, 1, MemoryImage::Pixels{argb(0xFF000000), argb(0xFFFFFFFF)});
    nearest->scale(4, 1, false);
    EXPECT_EQ(nearest->getRGB(0, 0, 4, 1),
              (std::vector<std::int32_t>{argb(0xFF000000), argb(0xFF000000), argb(0xFFFFFFFF), argb(0xFFFFFFFF)}));

    auto smooth = MemoryImage::create(2, 1, MemoryImage::Pixels{argb(0xFF000000), argb(0xFFFFFFFF)});
    smooth->scale(4, 1, true);
    const auto row = smooth->getRGB(0, 0, 4, 1);
    // Smooth scaling keeps the end pixels exact and lets the two between rise from black to white.
    EXPECT_EQ(row.front(), argb(0xFF000000));
    EXPECT_EQ(row.back(), argb(0xFFFFFFFF));
    EXPECT_GT(row[1] & 0xFF, 0);
    EXPECT_LT(row[1] & 0xFF, row[2] & 0xFF);

    // Sizes are cut to whole pixels without a minimum of 1: 4 × 0.5 = 2, but 1 × 0.5 gives a
    // height of 0.
    smooth->scale(0.5f, true);
    EXPECT_EQ(smooth->getWidth(), 2);
    EXPECT_EQ(smooth->getHeight(), 0);
}

TEST(MemoryImage, DrawCompositesSourceOverAndClipsToBounds)
{
    auto image = MemoryImage::filled(3, 1, argb(0xFF0000FF));
    const auto brush = MemoryImage::create(2, 1, MemoryImage::Pixels{argb(0x80FF0000), argb(0xFFFFFFFF)});

    image->draw(*brush, 1, 0); // the second brush pixel falls outside
    // Now the first brush pixel falls outside on the left and the opaque white one lands in column
    // 0.
    image->draw(*brush, -1, 0);

    EXPECT_EQ(image->getRGB(0, 0), argb(0xFFFFFFFF));
    // Brush alpha is 128: red is 255 × 128 / 255 = 128 (0x80), and 255 × 127 / 255 = 127 (0x7F) of
    // the blue remains.
    EXPECT_EQ(image->getRGB(1, 0), argb(0xFF80007F)); // half red over blue
    EXPECT_EQ(image->getRGB(2, 0), argb(0xFFFFFFFF));
}

TEST(MemoryImage, DisposedImageRefusesUse)
{
    auto image = sample();
    image->dispose();
    EXPECT_TRUE(image->isDisposed());
    EXPECT_THROW(image->getRGB(0, 0), lumo::core::IllegalStateException);
    EXPECT_THROW(image->clear(0), lumo::core::IllegalStateException);
}

TEST(MemoryImage, RenderIsReusedWithFreshState)
{
    auto image = sample();
    auto render = image->getRender();
    render->translate(5, 5);
    render->fillRect(0, 0, 1, 1);

    // Asking again returns the same object with its transform reset, but the log goes on and the
    // reset adds no line to it.
    auto again = image->getRender();
    EXPECT_EQ(again, render);
    EXPECT_TRUE(again->getTransform().isIdentity());
    // fillRect is logged with the coordinates passed in, not moved by the translation.
    EXPECT_EQ(image->lastRender()->log(), (std::vector<std::string>{"translate 5,5", "fillRect (0,0) 1x1"}));
}

} // namespace
