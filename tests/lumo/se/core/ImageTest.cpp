/*
 * Exercises the SDL- and cairo-era image class through three sources of pictures: PNG and BMP
 * files made in memory and decoded, pixel vectors turned into buffers, and blank images. Expected
 * results are written as straight 0xAARRGGBB values and compared after reading the pixels back.
 * Much of the code turns on one state change: a decoded picture starts out not mutable and gets a
 * pixel buffer of its own at the first edit or single-pixel read. For that reason several tests
 * run the same steps on a decoded image and on a buffer, and check mutability or the surface
 * pointer before they touch single pixels.
 */
#include "lumo/se/core/Image.h"

#include "lumo/core/Exceptions.h"
#include "lumo/test/MemoryImage.h"
#include "lumo/test/PngFile.h"

#include "PixelChecks.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

using lumo::core::ClassCastException;
using lumo::core::IllegalArgumentException;
using lumo::core::IllegalStateException;
using lumo::core::IndexOutOfBoundsException;
using lumo::se::core::Image;
using lumo::test::PngFile;

using lumo::test::at;
using lumo::test::near;

namespace {

using Pixels = std::vector<std::uint32_t>;

// Makes a picture that is still in its decoded, not mutable state by sending the pixels through a
// PNG in memory. A null result becomes an exception, so callers can use the image without checking
// it. With alpha false the file carries no alpha and the pixels come back opaque.
std::shared_ptr<Image> decode(std::int32_t w, std::int32_t h, const Pixels& argb, bool alpha = true)
{
    auto image = Image::Decode(PngFile::encode(w, h, argb, alpha));
    if (!image)
        throw std::runtime_error("the test PNG did not decode");
    return image;
}

// A pixel buffer holding the values, built through the engine interface.
std::shared_ptr<Image> buffer(std::int32_t w, std::int32_t h, const Pixels& argb)
{
    // The engine interface takes signed pixels. The conversion keeps the bits, so 0xFF0000FF
    // travels as -16776961 and reads back unchanged once it is converted to unsigned again.
    std::vector<std::int32_t> values(argb.begin(), argb.end());
    // The 1 × 1 image serves just to reach the member function that builds an image from values.
    // The cast goes back from the interface type to the host class, and would give null for an
    // image of another class.
    return std::dynamic_pointer_cast<Image>(Image::CreateImage(1, 1)->createImage(w, h, values));
}

std::shared_ptr<Image> filled(std::int32_t w, std::int32_t h, std::uint32_t argb)
{
    // Both sides are widened before the multiplication, so the count is not computed in 32 bits.
    // The sizes must not be negative, since a negative one would turn into a huge count.
    return buffer(w, h, Pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), argb));
}

// Reads through the rectangle form because that form leaves a decoded image as it is. Reading
// pixel by pixel would convert the image and disturb tests that look at its state afterwards.
Pixels all(const lumo::core::Image& image)
{
    const auto values = image.getRGB(0, 0, image.getWidth(), image.getHeight());
    return Pixels(values.begin(), values.end());
}

// Straight values whose colour survives premultiplied storage at their alpha (even channels at alpha 0x80).
const Pixels sample = {0xFF0000FF, 0x80FFFFFF, 0x80204060, 0x00FF0000, 0x40FFFFFF, 0xFF123456};

} // namespace

TEST(ImageDecode, ReadsStraightPixelsOfAPng)
{
    auto image = decode(3, 2, sample);
    EXPECT_EQ(image->getWidth(), 3);
    EXPECT_EQ(image->getHeight(), 2);
    // the transparent red pixel reads back as 0: alpha 0 keeps no colour
    EXPECT_EQ(all(*image), (Pixels{0xFF0000FF, 0x80FFFFFF, 0x80204060, 0, 0x40FFFFFF, 0xFF123456}));

    // a file without alpha gives opaque pixels
    auto rgb = decode(2, 1, {0x00102030, 0x80A0B0C0}, false);
    // The alpha given to the encoder, 0x00 for the first pixel and 0x80 for the second, must have
    // no effect: 0x00102030 comes back as 0xFF102030, with its colour intact.
    EXPECT_EQ(all(*rgb), (Pixels{0xFF102030, 0xFFA0B0C0}));
}

TEST(ImageDecode, BytesThatAreNoImageGiveNull)
{
    const auto png = PngFile::encode(2, 2, sample);
    const std::vector<std::vector<std::uint8_t>> cases = {
        {},
        {'h', 'e', 'l', 'l', 'o'},
        std::vector<std::uint8_t>(png.begin(), png.begin() + 8),  // the signature only
        std::vector<std::uint8_t>(png.begin(), png.begin() + 40), // cut inside the pixel data
    };
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(Image::Decode(cases[i]), nullptr) << "case " << i;
}

// A BMP file of the pixels as SDL writes it from a surface of the format: SDL reads it back in that layout (32-bit
// words with alpha, 24-bit words, a palette), so each way a decoded picture is taken in is exercised.
std::vector<std::uint8_t> bmp(std::uint32_t format, const Pixels& argb)
{
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(argb.size()), 1, 32, format);
    if (s == nullptr)
        throw std::runtime_error(SDL_GetError());
    // In a palette format, entry i takes the colour of pixel i, and pixel i then stores the index
    // i. The entries are opaque, so the alpha of the given pixels is dropped here.
    if (s->format->palette != nullptr) {
        std::vector<SDL_Color> colours;
        for (const std::uint32_t c : argb)
            colours.push_back(
                SDL_Color{static_cast<Uint8>(c >> 16), static_cast<Uint8>(c >> 8), static_cast<Uint8>(c), 255});
        SDL_SetPaletteColors(s->format->palette, colours.data(), 0, static_cast<int>(colours.size()));
    }
    for (std::size_t i = 0; i < argb.size(); ++i) {
        const std::uint32_t c = argb[i];
        // A palette surface needs the index as its raw value, any other the colour packed for its
        // format. SDL_MapRGBA ignores alpha when the format has none, which is why the 24-bit
        // files come out opaque.
        const Uint32 value = s->format->palette != nullptr
                                 ? static_cast<Uint32>(i)
                                 : SDL_MapRGBA(s->format, static_cast<Uint8>(c >> 16), static_cast<Uint8>(c >> 8),
                                               static_cast<Uint8>(c), static_cast<Uint8>(c >> 24));
        // Filling a 1 × 1 rectangle lets SDL write the value at the pixel size of the format,
        // whether that is one, three or four bytes. The value is stored as it is, without
        // blending.
        const SDL_Rect pixel{static_cast<int>(i), 0, 1, 1};
        SDL_FillRect(s, &pixel, value);
    }
    // A memory stream cannot grow, so the buffer has to hold the whole file from the start: the
    // headers, a palette of up to 256 four-byte entries and one short row of pixels.
    std::vector<std::uint8_t> bytes(4096);
    SDL_RWops* out = SDL_RWFromMem(bytes.data(), static_cast<int>(bytes.size()));
    // The last argument 0 keeps the stream open after saving. Its position then tells how long the
    // file is, so the length must be read before the stream is closed.
    const int saved = SDL_SaveBMP_RW(s, out, 0);
    bytes.resize(static_cast<std::size_t>(SDL_RWtell(out)));
    SDL_RWclose(out);
    SDL_FreeSurface(s);
    // The result is looked at after the stream and the surface have been released, so throwing
    // here leaves neither of them behind.
    if (saved != 0)
        throw std::runtime_error(SDL_GetError());
    return bytes;
}

// Every layout a file decodes to reads back as the same 0xAARRGGBB pixels: red, green and blue stay apart, and
// alpha is kept (a transparent pixel keeps no colour) or made opaque.
TEST(ImageDecode, EveryDecodedLayoutGivesTheSamePixels)
{
    // The channels of the first and third pixels all differ, so a swap shows up: with red and blue
    // exchanged, 0x102030 would read as 0x302010. The last pixel separates the two kinds of
    // layout, since it becomes 0 where alpha is kept and 0xFFFF0000 where alpha is dropped.
    const Pixels straight = {0xFF102030, 0x80FFFFFF, 0xFFA0B0C0, 0x00FF0000};
    const Pixels opaque = {0xFF102030, 0xFFFFFFFF, 0xFFA0B0C0, 0xFFFF0000};
    struct Case {
        const char* name;
        std::vector<std::uint8_t> file;
        Pixels expected;
    };
    const Case cases[] = {
        {"png, red green blue alpha", PngFile::encode(4, 1, straight), {0xFF102030, 0x80FFFFFF, 0xFFA0B0C0, 0}},
        {"png, red green blue", PngFile::encode(4, 1, straight, false), opaque},
        {"bmp, 32-bit words with alpha",
         bmp(SDL_PIXELFORMAT_ARGB8888, straight),
         {0xFF102030, 0x80FFFFFF, 0xFFA0B0C0, 0}},
        {"bmp, 24-bit", bmp(SDL_PIXELFORMAT_RGB24, straight), opaque},
        {"bmp, palette", bmp(SDL_PIXELFORMAT_INDEX8, straight), opaque},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto image = Image::Decode(c.file);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(all(*image), c.expected);
    }
}

// A decoded picture knows when every pixel is opaque, whatever layout it came in; a translucent or transparent
// pixel anywhere, even the last one, makes it one that must be blended.
TEST(ImageDecode, KnowsWhenEveryPixelIsOpaque)
{
    const Pixels solid = {0xFF102030, 0xFFFFFFFF, 0xFF000000, 0xFFA0B0C0};
    // The one pixel that is not opaque comes last and misses by a single step, 0xFE against 0xFF.
    // A check that stops early or rounds alpha would wrongly report the picture as opaque.
    const Pixels lastNearlyOpaque = {0xFF102030, 0xFFFFFFFF, 0xFF000000, 0xFEA0B0C0};
    struct Case {
        const char* name;
        std::vector<std::uint8_t> file;
        bool opaque;
    };
    const Case cases[] = {
        {"png with alpha, all opaque", PngFile::encode(2, 2, solid), true},
        {"png with alpha, one pixel at 254", PngFile::encode(2, 2, lastNearlyOpaque), false},
        {"png with alpha, transparent pixels", PngFile::encode(3, 2, sample), false},
        {"png without alpha", PngFile::encode(2, 2, lastNearlyOpaque, false), true},
        {"bmp, 32-bit words, all opaque", bmp(SDL_PIXELFORMAT_ARGB8888, solid), true},
        {"bmp, 32-bit words, one translucent", bmp(SDL_PIXELFORMAT_ARGB8888, lastNearlyOpaque), false},
        {"bmp, 24-bit", bmp(SDL_PIXELFORMAT_RGB24, lastNearlyOpaque), true},
        {"bmp, palette", bmp(SDL_PIXELFORMAT_INDEX8, solid), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto image = Image::Decode(c.file);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->isOpaque(), c.opaque);
    }
    // These pixels are all opaque, yet the answer is false: for a buffer it follows from the kind
    // of image, not from its present content.
    EXPECT_FALSE(filled(2, 2, 0xFF102030)->isOpaque()) << "a pixel buffer may be edited at any time";
}

// Only the decoded pixels are known to be opaque: a shallow copy shares them, anything that makes other pixels
// forgets it.
TEST(ImageDecode, OpacityLastsOnlyAsLongAsTheDecodedPixels)
{
    const Pixels solid(6, 0xFF336699);
    // The change runs on a freshly decoded opaque picture. It returns the image to examine, or
    // null when the picture itself is the one to examine.
    struct Case {
        const char* name;
        std::function<std::shared_ptr<lumo::core::Image>(Image&)> change;
        bool opaque;
    };
    const Case cases[] = {
        {"shallow copy", [](Image& i) { return i.copy(false); }, true},
        {"deep copy", [](Image& i) { return i.copy(true); }, false},
        {"rows read",
         [](Image& i) {
             static_cast<void>(i.getRGB(0, 0, 3, 2));
             return nullptr;
         },
         true},
        {"cleared",
         [](Image& i) {
             i.clear(0);
             return nullptr;
         },
         false},
        {"drawn on",
         [](Image& i) {
             i.draw(*filled(1, 1, 0x80FFFFFF), 0, 0);
             return nullptr;
         },
         false},
        {"scaled",
         [](Image& i) {
             i.scale(2.0F, true);
             return nullptr;
         },
         false},
        {"disposed",
         [](Image& i) {
             // Asking a disposed image for its opacity gives false and does not throw, unlike the
             // calls checked in UseAfterDisposeFails.
             i.dispose();
             return nullptr;
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto image = decode(3, 2, solid);
        const auto result = c.change(*image);
        // The pointer is borrowed from either the result or the original. Both shared pointers
        // live to the end of the loop body, so it stays valid for the checks below.
        const auto* changed = result ? dynamic_cast<const Image*>(result.get()) : image.get();
        ASSERT_NE(changed, nullptr);
        EXPECT_EQ(changed->isOpaque(), c.opaque);
    }
}

// Reading one pixel gives a decoded image a pixel buffer once; the rectangle form copies out of any source.
TEST(ImageDecode, FirstPixelReadMakesAPixelBuffer)
{
    auto image = decode(3, 2, sample);
    EXPECT_FALSE(image->isMutable());
    const auto decoded = image->surface();
    // Six values come back for 3 × 2, and the surface pointer stays the same afterwards, which
    // shows that the rectangle read did not convert the image.
    EXPECT_EQ(image->getRGB(0, 0, 3, 2).size(), 6u);
    EXPECT_EQ(image->surface(), decoded);

    EXPECT_EQ(at(*image, 1, 0), 0x80FFFFFFu);
    EXPECT_TRUE(image->isMutable());
    const auto converted = image->surface();
    EXPECT_NE(converted, decoded);
    // A second single-pixel read must find the buffer made by the first one. A new conversion each
    // time would change the surface pointer and lose the point of keeping the buffer.
    EXPECT_EQ(at(*image, 2, 1), 0xFF123456u);
    EXPECT_EQ(image->surface(), converted);
    EXPECT_EQ(image->getSrc(), static_cast<void*>(converted));
}

TEST(Image, CreatedImagesAreTransparentPixelBuffers)
{
    auto image = Image::CreateImage(4, 3);
    EXPECT_EQ(image->getWidth(), 4);
    EXPECT_EQ(image->getHeight(), 3);
    EXPECT_TRUE(image->isMutable());
    EXPECT_EQ(all(*image), Pixels(12, 0));
    auto other = image->createImage(2, 5);
    EXPECT_EQ(other->getWidth(), 2);
    EXPECT_EQ(all(*other), Pixels(10, 0));

    // An empty image is allowed while a negative side is refused. A width of 40000 is refused as
    // well, although 40000 × 1 is a small number of pixels: the limit applies to the side, not to
    // the area.
    EXPECT_EQ(Image::CreateImage(0, 0)->getWidth(), 0);
    EXPECT_THROW(Image::CreateImage(-1, 2), IllegalArgumentException);
    EXPECT_THROW(Image::CreateImage(2, -1), IllegalArgumentException);
    EXPECT_THROW(Image::CreateImage(40000, 1), IllegalArgumentException);
}

TEST(Image, CreateFromPixelsKeepsExactValues)
{
    auto two = buffer(2, 1, {0xFF0000FF, 0x80FFFFFF});
    EXPECT_EQ(at(*two, 0, 0), 0xFF0000FFu); // blue on the left
    EXPECT_EQ(at(*two, 1, 0), 0x80FFFFFFu);

    auto image = buffer(3, 2, sample);
    EXPECT_EQ(at(*image, 2, 0), 0x80204060u);
    EXPECT_EQ(at(*image, 0, 1), 0u);

    // Five values are one short of the six that 3 × 2 needs, so the call fails. Too many are
    // accepted: 2 × 2 takes the first four of seven and ignores the rest.
    std::vector<std::int32_t> five(5, -1);
    EXPECT_THROW(image->createImage(3, 2, five), IllegalArgumentException);
    EXPECT_THROW(image->createImage(-1, 2, five), IllegalArgumentException);
    EXPECT_EQ(all(*image->createImage(2, 2, std::vector<std::int32_t>(7, -1))), Pixels(4, 0xFFFFFFFF));
}

TEST(Image, CreateFromRectangleCopiesThosePixels)
{
    for (bool decoded : {false, true}) {
        auto image = decoded ? decode(3, 2, sample) : buffer(3, 2, sample);
        // Columns 1 to 2 of rows 0 to 1 are the sample entries 1, 2, 4 and 5. Clearing the source
        // afterwards shows whether the part still depends on it.
        auto part = image->createImage(1, 0, 2, 2);
        EXPECT_EQ(all(*part), (Pixels{0x80FFFFFF, 0x80204060, 0x40FFFFFF, 0xFF123456})) << decoded;
        image->clear(0);
        EXPECT_EQ(at(*part, 1, 1), 0xFF123456u) << "the part has pixels of its own";
        EXPECT_THROW(image->createImage(2, 0, 2, 1), IndexOutOfBoundsException);
    }
}

// A rectangle to read, as left, top, width and height. The list below goes past each edge by one,
// uses negative sizes, and ends with values that overflow: 1 + 2147483647 wraps to a negative
// number in 32 bits, so a plain test of x + w against the width would let it through.
struct RectCase {
    std::int32_t x, y, w, h;
};

// The image is 3 × 2.
constexpr RectCase outside[] = {
    {-1, 0, 1, 1}, {0, -1, 1, 1}, {3, 0, 1, 1},  {0, 2, 1, 1},          {2, 0, 2, 1},
    {0, 1, 1, 2},  {0, 0, -1, 1}, {0, 0, 1, -1}, {2147483647, 0, 1, 1}, {1, 0, 2147483647, 1},
};

TEST(Image, ReadsOutsideTheImageFail)
{
    for (bool decoded : {false, true}) {
        auto image = decoded ? decode(3, 2, sample) : buffer(3, 2, sample);
        // For the small rectangles, 64 values at scan 8 are more than enough, so the exception
        // must come from the bounds of the image and not from the array.
        std::vector<std::int32_t> room(64);
        for (const auto& c : outside) {
            // The single-pixel form has no size, so it is tried just for the 1 × 1 cases. In
            // others, such as {2, 0, 2, 1}, the corner itself lies inside the image and reading it
            // would succeed.
            if (c.w == 1 && c.h == 1) {
                EXPECT_THROW(image->getRGB(c.x, c.y), IndexOutOfBoundsException) << c.x << "," << c.y;
            }
            EXPECT_THROW(image->getRGB(c.x, c.y, c.w, c.h), IndexOutOfBoundsException) << c.x << "," << c.y;
            EXPECT_THROW(image->getRGB(c.x, c.y, c.w, c.h, room, 0, 8), IndexOutOfBoundsException);
        }
        // An empty rectangle may start exactly on the far corner, since 3 + 0 and 2 + 0 do not
        // pass the edges.
        EXPECT_TRUE(image->getRGB(3, 2, 0, 0).empty());
    }
}

// Column i of row j goes to index offset + j·scan + i, and each index must lie in the array. With
// offset 5 and scan 2 the highest is 5 + 2 + 1 = 8, so nine values fit and eight do not. With
// offset 3 and scan -3 the rows start at 3 and 0: six values are enough, but in four the index 4
// of the first row is missing. Offset 1 with scan -3 would put the second row at -2.
struct ArrayCase {
    std::size_t size;
    std::int32_t offset;
    std::int32_t scan;
    bool fits;
};

// Reading the 2 × 2 rectangle at (1, 0) into arrays: rows go to offset + row·scan.
constexpr ArrayCase arrayCases[] = {
    {4, 0, 2, true},   {3, 0, 2, false},                                       // one value short
    {9, 5, 2, true},   {8, 5, 2, false},  {6, -1, 2, false}, {6, 3, -3, true}, // rows written bottom up
    {4, 3, -3, false}, {6, 1, -3, false},
};

TEST(Image, ReadsIntoArraysAtOffsetAndScan)
{
    auto image = buffer(3, 2, sample);
    for (const auto& c : arrayCases) {
        // The filler 7 equals none of the pixels read, so each element that still holds it was not
        // written. Exactly four must change, which also catches writes into the gaps between rows.
        std::vector<std::int32_t> pixels(c.size, 7);
        if (!c.fits) {
            EXPECT_THROW(image->getRGB(1, 0, 2, 2, pixels, c.offset, c.scan), IndexOutOfBoundsException)
                << c.size << " " << c.offset << " " << c.scan;
            continue;
        }
        image->getRGB(1, 0, 2, 2, pixels, c.offset, c.scan);
        auto read = [&](std::int32_t i, std::int32_t j) {
            return static_cast<std::uint32_t>(pixels[static_cast<std::size_t>(c.offset + j * c.scan + i)]);
        };
        EXPECT_EQ(read(0, 0), 0x80FFFFFFu);
        EXPECT_EQ(read(1, 0), 0x80204060u);
        EXPECT_EQ(read(0, 1), 0x40FFFFFFu);
        EXPECT_EQ(read(1, 1), 0xFF123456u);
        std::size_t untouched = 0;
        for (auto v : pixels)
            untouched += v == 7 ? 1 : 0;
        EXPECT_EQ(untouched, c.size - 4) << "writes only the rectangle";
    }
}

// A shallow copy shares a pixel buffer; a shallow copy of a decoded image gets a buffer of its own when edited.
TEST(Image, CopiesShareOnlyPixelBuffers)
{
    // The last field tells whether clearing the copy also empties the original. That happens just
    // for a shallow copy of a buffer; a decoded original keeps its pixels because the copy
    // converts before it is cleared.
    struct Case {
        bool decoded;
        bool deep;
        bool originalCleared;
    };
    constexpr Case cases[] = {
        {false, false, true},
        {true, false, false},
        {false, true, false},
        {true, true, false},
    };
    for (const auto& c : cases) {
        auto image = c.decoded ? decode(3, 2, sample) : buffer(3, 2, sample);
        auto copy = image->copy(c.deep);
        // The whole-image read leaves a decoded original unconverted, so the clear that follows
        // still acts on a copy of decoded pixels.
        EXPECT_EQ(all(*copy), all(*image));
        copy->clear(0);
        EXPECT_EQ(all(*copy), Pixels(6, 0));
        EXPECT_EQ(at(*image, 2, 1), c.originalCleared ? 0u : 0xFF123456u)
            << "decoded " << c.decoded << " deep " << c.deep;
    }

    // the copy of a decoded image keeps its pixels when the original converts and is edited
    auto image = decode(3, 2, sample);
    auto copy = image->copy(false);
    image->clear(0);
    EXPECT_EQ(at(*copy, 2, 1), 0xFF123456u);
}

TEST(Image, ClearConvertsThenEmpties)
{
    auto image = decode(3, 2, sample);
    const auto decoded = image->surface();
    image->clear(0);
    EXPECT_TRUE(image->isMutable());
    EXPECT_NE(image->surface(), decoded);
    EXPECT_EQ(all(*image), Pixels(6, 0));
}

TEST(Image, UseAfterDisposeFails)
{
    auto image = buffer(3, 2, sample);
    auto shared = image->copy(false);
    image->dispose();
    // The surface accessor reports a disposed image as null, while getSrc throws.
    EXPECT_EQ(image->surface(), nullptr);
    EXPECT_THROW(image->getWidth(), IllegalStateException);
    EXPECT_THROW(image->getRGB(0, 0), IllegalStateException);
    EXPECT_THROW(image->getRGB(0, 0, 1, 1), IllegalStateException);
    EXPECT_THROW(image->getSrc(), IllegalStateException);
    EXPECT_THROW(image->copy(true), IllegalStateException);
    EXPECT_THROW(image->clear(0), IllegalStateException);
    EXPECT_THROW(image->scale(2, 2, false), IllegalStateException);
    // A disposed source is refused as well, not just a disposed target. The last check of the test
    // shows that these failed calls did not change the target.
    EXPECT_THROW(shared->draw(*image, 0, 0), IllegalStateException);
    EXPECT_THROW(shared->mask(*image), IllegalStateException);
    // a copy made before keeps the pixels
    EXPECT_EQ(at(*shared, 2, 1), 0xFF123456u);
}

TEST(Image, DrawBlendsSourceOver)
{
    auto image = filled(3, 3, 0xFFFFFFFF);
    // Black at alpha 0x80 over white leaves 255 · (1 − 128/255) = 127, which is 0x7F in each
    // colour channel.
    image->draw(*buffer(2, 1, {0x80000000, 0xFF00FF00}), 2, 1); // the right half falls outside
    EXPECT_EQ(at(*image, 2, 1), 0xFF7F7F7Fu);
    EXPECT_EQ(all(*image), (Pixels{0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFF7F7F7F, 0xFFFFFFFF,
                                   0xFFFFFFFF, 0xFFFFFFFF}));

    // onto a transparent image the drawn pixels arrive unchanged, and transparent ones leave it alone
    auto empty = Image::CreateImage(3, 2);
    // At x = -1 the first source column falls off the left edge, columns 1 and 2 land on 0 and 1,
    // and the last column of the target stays transparent.
    empty->draw(*decode(3, 2, sample), -1, 0);
    EXPECT_EQ(all(*empty), (Pixels{0x80FFFFFF, 0x80204060, 0, 0x40FFFFFF, 0xFF123456, 0}));

    // semi-transparent over semi-transparent: alpha 0x80 + 0x80·(1 − 0x80/255)
    auto half = filled(1, 1, 0x80FF0000);
    // Alpha becomes 128 + 128 · 127/255 ≈ 192, or 0xC0. Red keeps 128 · 127/255 ≈ 64 of that, so
    // its straight value is about 85 (0x55), and blue is 128/192 of full, about 170 (0xAA). One
    // step is allowed for rounding.
    half->draw(*filled(1, 1, 0x800000FF), 0, 0);
    EXPECT_TRUE(near(at(*half, 0, 0), 0xC0550000 | 0xAA, 1));
}

TEST(Image, DrawOntoItselfReadsThePixelsBeforeTheDraw)
{
    // Shifting the picture right by one overlaps source and target. Copying in place from left to
    // right would read the blue just written at 1 and put it at 2, where green is expected.
    auto image = buffer(3, 1, {0xFF0000FF, 0xFF00FF00, 0x00000000});
    image->draw(*image, 1, 0);
    EXPECT_EQ(all(*image), (Pixels{0xFF0000FF, 0xFF0000FF, 0xFF00FF00}));

    auto decoded = decode(3, 1, {0xFF0000FF, 0xFF00FF00, 0x00000000});
    decoded->draw(*decoded, 1, 0);
    EXPECT_EQ(all(*decoded), (Pixels{0xFF0000FF, 0xFF0000FF, 0xFF00FF00}));
}

TEST(Image, OnlyHostImagesCanBeDrawnOrUsedAsMasks)
{
    auto image = Image::CreateImage(2, 2);
    // The sizes match, so the class of the image is the one thing that can make these calls fail.
    // Drawing and masking need the host class, not just the engine interface.
    auto foreign = lumo::test::MemoryImage::filled(2, 2, -1);
    EXPECT_THROW(image->draw(*foreign, 0, 0), ClassCastException);
    EXPECT_THROW(image->mask(*foreign), ClassCastException);
}

TEST(Image, MaskMultipliesAlphaByTheTiledMask)
{
    // fully opaque mask: nothing changes; alpha 0: all transparent; half: alpha halved, colour kept
    for (bool decoded : {false, true}) {
        // Masking changes the image, so each part starts again from a new one.
        auto source = [&] { return decoded ? decode(3, 2, sample) : buffer(3, 2, sample); };
        auto image = source();
        image->mask(*filled(2, 2, 0xFF000000));
        EXPECT_EQ(all(*image), all(*source()));

        // Only the alpha of the mask counts: this pixel is white but has alpha 0, and it clears
        // the picture.
        image->mask(*filled(1, 1, 0x00FFFFFF));
        EXPECT_EQ(all(*image), Pixels(6, 0));

        image = source();
        image->mask(*filled(1, 1, 0x80FFFFFF));
        // The alphas multiply: 0xFF with 0x80 gives 0x80, and 0x80 with 0x80 gives 128 · 128/255 ≈
        // 64, or 0x40.
        EXPECT_EQ(at(*image, 0, 0), 0x800000FFu);
        EXPECT_EQ(at(*image, 2, 1), 0x80123456u);
        EXPECT_TRUE(near(at(*image, 1, 0), 0x40FFFFFF, 0));
    }

    // A mask with no width cannot be tiled over anything and is refused.
    EXPECT_THROW(Image::CreateImage(2, 2)->mask(*Image::CreateImage(0, 3)), IllegalArgumentException);
}

TEST(Image, SmallMaskIsTiledFromTheCorner)
{
    // a 10 × 10 mask whose corner pixel is transparent, over 25 × 25: the corner repeats nine times
    Pixels hole(100, 0xFFFFFFFF);
    hole[0] = 0;
    auto image = filled(25, 25, 0xFF336699);
    image->mask(*buffer(10, 10, hole));
    const auto pixels = all(*image);
    std::vector<std::pair<int, int>> cleared;
    for (int y = 0; y < 25; ++y)
        for (int x = 0; x < 25; ++x) {
            // The corner lands on the multiples of 10 below 25, so 0, 10 and 20 each way. Every
            // other pixel must be untouched, also in the tiles cut off at the right and bottom
            // edges, and the first wrong one ends the test.
            const auto p = pixels[static_cast<std::size_t>(y * 25 + x)];
            if (p == 0)
                cleared.emplace_back(x, y);
            else
                ASSERT_EQ(p, 0xFF336699u) << x << "," << y;
        }
    const std::vector<std::pair<int, int>> expected = {{0, 0},   {10, 0}, {20, 0},  {0, 10}, {10, 10},
                                                       {20, 10}, {0, 20}, {10, 20}, {20, 20}};
    EXPECT_EQ(cleared, expected);
}

TEST(Image, OverlayTintsVisiblePixelsKeepingAlpha)
{
    // The tint's alpha is its strength. At 0x80, red over white leaves 255 · 127/255 = 127 in
    // green and blue. The tolerance is widest for the half-transparent pixel: at alpha 0x80 one
    // step of a premultiplied channel is about two steps of the straight one.
    struct Case {
        std::uint32_t pixel;
        std::uint32_t tint;
        std::uint32_t expected;
        int tolerance;
    };
    constexpr Case cases[] = {
        {0xFFFFFFFF, 0x80FF0000, 0xFFFF7F7F, 1}, // red at half strength on white
        {0x00000000, 0x80FF0000, 0x00000000, 0}, // nothing visible changes on transparent pixels
        {0xFF123456, 0x00FF0000, 0xFF123456, 0}, // alpha 0: no change
        {0xFF123456, 0xFF00FF00, 0xFF00FF00, 0}, // full strength: the colour
        {0x80FFFFFF, 0xFF0000FF, 0x800000FF, 0}, // full strength keeps the pixel's alpha
        {0x80FFFFFF, 0x80000000, 0x807F7F7F, 2}, // half strength on a half-transparent pixel
    };
    for (const auto& c : cases) {
        auto image = filled(2, 1, c.pixel);
        image->overlay(static_cast<std::int32_t>(c.tint));
        EXPECT_TRUE(near(at(*image, 1, 0), c.expected, c.tolerance)) << std::hex << c.pixel << " " << c.tint;
    }

    auto decoded = decode(3, 2, sample);
    // A tint of strength 0 changes no colour but still counts as an edit, so the decoded image
    // gets its buffer.
    decoded->overlay(0);
    EXPECT_TRUE(decoded->isMutable());
    EXPECT_EQ(at(*decoded, 2, 0), 0x80204060u);
}

TEST(Image, ScaleBySizeReplacesTheSource)
{
    auto image = buffer(2, 2, {0xFF0000FF, 0xFF00FF00, 0x80FFFFFF, 0});
    auto shared = image->copy(false);
    image->scale(4, 6, false);
    // Scaling swaps the pixel buffer for a source that is not mutable. This has to be checked
    // before the loop below, whose single-pixel reads convert the image again.
    EXPECT_FALSE(image->isMutable());
    EXPECT_EQ(image->getWidth(), 4);
    EXPECT_EQ(image->getHeight(), 6);
    // the default scaling repeats pixels
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(at(*image, x, y), (Pixels{0xFF0000FF, 0xFF00FF00, 0x80FFFFFF, 0})[(y / 3) * 2 + x / 2])
                << x << "," << y;
    EXPECT_EQ(shared->getWidth(), 2) << "a shallow copy keeps the old source";

    // smooth scaling of one colour keeps it up to the edges; of stripes it averages
    auto plain = filled(3, 3, 0xFF336699);
    // If the filter mixed in transparent pixels from beyond the border, the edges would lose alpha
    // or colour. A single colour must therefore come out exactly the same.
    plain->scale(7, 2, true);
    EXPECT_EQ(all(*plain), Pixels(14, 0xFF336699));
    Pixels stripes;
    // The width of 8 is even, so each row starts with black and the stripes run vertically.
    // Halving the size merges one black and one white column into a grey near 0x80.
    for (int i = 0; i < 64; ++i)
        stripes.push_back(i % 2 ? 0xFFFFFFFF : 0xFF000000);
    auto striped = buffer(8, 8, stripes);
    striped->scale(4, 4, true);
    for (auto p : all(*striped))
        EXPECT_TRUE(near(p, 0xFF808080, 8)) << std::hex << p;

    auto gone = filled(3, 3, -1);
    // Scaling to a width of 0 is allowed and leaves an empty image. A negative size still throws
    // on that empty image.
    gone->scale(0, 2, true);
    EXPECT_EQ(gone->getWidth(), 0);
    EXPECT_THROW(gone->scale(-1, 2, false), IllegalArgumentException);
}

TEST(Image, ScaleByFactorTruncatesSinglePrecisionProducts)
{
    // The expected sizes are the products with their fraction cut off: 51 · 0.5 = 25.5 gives 25,
    // and 3 · 0.2 = 0.6 gives 0, which is an accepted size.
    struct Case {
        std::int32_t w, h;
        float factor;
        std::int32_t ew, eh;
    };
    constexpr Case cases[] = {
        {101, 51, 0.5f, 50, 25},
        {100, 10, 0.29f, 29, 2}, // 100 × 0.29f is 29 in single precision, below 29 in double
        {3, 3, 0.2f, 0, 0},
        {4, 2, 2.5f, 10, 5},
    };
    for (const auto& c : cases) {
        auto image = Image::CreateImage(c.w, c.h);
        image->scale(c.factor, false);
        EXPECT_EQ(image->getWidth(), c.ew) << c.w << " " << c.factor;
        EXPECT_EQ(image->getHeight(), c.eh) << c.h << " " << c.factor;
    }
    EXPECT_THROW(Image::CreateImage(2, 2)->scale(-1.0f, false), IllegalArgumentException);
}

TEST(Image, SetMutableGivesADecodedImageABuffer)
{
    auto image = decode(3, 2, sample);
    // Passing false leaves the decoded image as it is. Passing true converts it once, and a
    // repeated true keeps the same buffer, so a surface pointer taken after the first call still
    // matches.
    image->setMutable(false);
    EXPECT_FALSE(image->isMutable());
    image->setMutable(true);
    EXPECT_TRUE(image->isMutable());
    const auto converted = image->surface();
    image->setMutable(true);
    EXPECT_EQ(image->surface(), converted);
    EXPECT_EQ(all(*image), all(*buffer(3, 2, sample)));
}
