#include "lumo/se/font/SystemFont.h"

#include "FontFixture.h"
#include "lumo/core/Exceptions.h"
#include "lumo/se/core/Render.h"
#include "lumo/se/core/RenderImage.h"
#include "lumo/se/font/BitmapChunk.h"
#include "lumo/se/font/SystemFontBmpWrapper.h"
#include "lumo/test/RecordingRender.h"
#include "lumo/xml/Attributes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using lumo::geom::Rectangle;
using lumo::se::core::RenderImage;
using lumo::se::font::SystemFont;
using lumo::se::font::SystemFontBmpWrapper;
using lumo::se::font::test::channelDistance;
using lumo::se::font::test::FontResources;
using lumo::se::font::test::pixel;
using lumo::test::attributes;
using lumo::test::AttributeSettings;

namespace {

// A transparent image with its render, reset as a frame starts.
struct Canvas {
    std::shared_ptr<RenderImage> image;
    std::shared_ptr<lumo::core::Render> render;

    Canvas(std::int32_t w, std::int32_t h) : image(RenderImage::CreateImage(w, h)), render(image->getRender())
    {
        render->reset();
    }

    std::vector<std::int32_t> pixels(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) const
    {
        return image->getRGB(x, y, w, h);
    }
};

class FontDrawing : public ::testing::Test {
protected:
    FontResources fonts;

    // At 12 px unless the settings give a size.
    std::shared_ptr<SystemFont> font(AttributeSettings settings)
    {
        settings.insert(settings.begin(), {"size", "12"}); // a size given later replaces it
        return std::make_shared<SystemFont>(attributes(settings), fonts.res);
    }
};

// Drawing one character directly and drawing its atlas cell give the same pixels: both are the font's own
// drawing with the box corner at the given point, margins included.
TEST_F(FontDrawing, DirectCharacterMatchesItsAtlasCell)
{
    const std::vector<AttributeSettings> looks = {
        {},
        {{"color", "0xFF20C040"}},
        {{"border", "true"}, {"border.r", "1.5"}, {"border.color", "0xFF0000FF"}},
        {{"shadow", "true"}, {"shadow.dx", "2"}, {"shadow.dy", "-1"}},
        {{"gradient", "true"}, {"gradient.colors", "0xFFFFFF00 0xFFFF0000"}, {"border", "true"}},
    };
    for (const auto& look : looks) {
        const auto f = font(look);
        lumo::se::font::BitmapChunk atlas(f);
        const Rectangle cell = atlas.addChar(U'g');
        Canvas canvas(40, 30);
        EXPECT_EQ(f->draw(*canvas.render, 7, 4, U'g'), cell.width);
        EXPECT_EQ(canvas.pixels(7, 4, cell.width, cell.height),
                  atlas.getImage()->getRGB(cell.x, cell.y, cell.width, cell.height))
            << attributes(look)->toString();
    }
}

TEST_F(FontDrawing, TextFormsDrawTheSameAndArraysStopAtNul)
{
    const auto f = font({{"border", "true"}});
    Canvas utf8(80, 20);
    f->draw(*utf8.render, 1, 2, std::string_view("W\xC3\xA9o"));
    Canvas chars(80, 20);
    f->draw(*chars.render, 1, 2, std::u32string_view(U"W\u00E9o\0zz", 6));
    Canvas counted(80, 20);
    f->draw(*counted.render, 1, 2, std::u32string_view(U"W\u00E9oxyz"), 3);
    EXPECT_EQ(chars.pixels(0, 0, 80, 20), utf8.pixels(0, 0, 80, 20));
    EXPECT_EQ(counted.pixels(0, 0, 80, 20), utf8.pixels(0, 0, 80, 20));
}

TEST_F(FontDrawing, RenderStateSurvivesText)
{
    const auto f = font({{"shadow", "true"}, {"border", "true"}, {"gradient", "true"}, {"gradient.colors", "1 2"}});
    Canvas canvas(40, 20);
    canvas.render->setColor(static_cast<std::int32_t>(0xFF00FF00));
    canvas.render->translate(20, 0);
    f->draw(*canvas.render, 0, 0, "x");
    canvas.render->fillRect(10, 15, 2, 2); // at 30, 15 in the image
    EXPECT_EQ(pixel(*canvas.image, 30, 15), 0xFF00FF00u);
    EXPECT_EQ(pixel(*canvas.image, 10, 15), 0u);
    // The text went through the translation too.
    EXPECT_EQ(canvas.pixels(0, 0, 20, 14), std::vector<std::int32_t>(20 * 14, 0));
}

TEST_F(FontDrawing, RenderAlphaFadesTheWholeText)
{
    const auto f = font({{"color", "0xFFFF0000"}, {"border", "true"}, {"border.color", "0xFF0000FF"}});
    Canvas canvas(40, 30);
    canvas.render->setAlpha(0.5f);
    f->draw(*canvas.render, 0, 0, U'\u2588');
    const auto middle = pixel(*canvas.image, f->getWidth(U'\u2588') / 2, 10);
    EXPECT_LE(channelDistance(middle, 0x80FF0000u), 2) << std::hex << middle;
}

TEST_F(FontDrawing, OnlyTheDesktopRenderIsDrawnOn)
{
    const auto f = font({});
    lumo::test::RecordingRender other;
    EXPECT_THROW(f->draw(other, 0, 0, "a"), lumo::core::ClassCastException);
    lumo::se::core::Render unbound;
    EXPECT_THROW(f->draw(unbound, 0, 0, "a"), lumo::core::IllegalStateException);
}

// One pixel of the bordered gradient golden: '.' transparent, 'k' opaque black (the border), '0' to '9' an opaque
// mix of red and blue with no green (the fill), the digit being the blue share in tenths (rounded to the
// nearest of 0 … 9), '?' anything else (the anti-aliased edges).
char goldenClass(std::uint32_t p)
{
    if (p == 0)
        return '.';
    if (channelDistance(p, 0xFF000000u) <= 40)
        return 'k';
    const auto a = static_cast<std::int32_t>(p >> 24);
    const auto r = static_cast<std::int32_t>((p >> 16) & 0xFF);
    const auto g = static_cast<std::int32_t>((p >> 8) & 0xFF);
    const auto b = static_cast<std::int32_t>(p & 0xFF);
    if (a < 250 || g > 40 || std::abs(r + b - 255) > 40)
        return '?';
    return static_cast<char>('0' + std::min(9, (b * 9 + (r + b) / 2) / (r + b)));
}

// "Hi" at 22 px with a black border of radius 2 and a red-to-blue gradient, drawn at (0, 0) on 40 × 32 pixels.
// Tolerance: a fill pixel may be one tenth off; '?' in the golden is not checked; every other pixel must be of
// the class shown.
const char* const borderedGradientHi[] = {
    "........................................", "........................................",
    "........................................", "........................................",
    "........................................", ".....................????...............",
    "....?kk??.....?kkk?.?kkkk?..............", "...?kkkk??...?kkkk??kk??kk?.............",
    "...kk22?k?...?k?2?k?kk22kk?.............", "...kk22?k?...?k?2?k?kk??kk?.............",
    "...kk33?k?...?k?3?k??kkkk?..............", "...kk33?k?...?k?3?k??kkkk??.............",
    "...kk33?k????kk?3?k?kk33kk?.............", "...kk44?kkkkkkk?4?k?kk44kk?.............",
    "...kk44????????44?k?kk44kk?.............", "...kk555555555555?k?kk55kk?.............",
    "...kk55????????55?k?kk55kk?.............", "...kk55?kkkkkkk?5?k?kk55kk?.............",
    "...kk66?k????kk?6?k?kk66kk?.............", "...kk66?k?...?k?6?k?kk66kk?.............",
    "...kk66?k?...?k?6?k?kk66kk?.............", "...kk77?k?...?k?7?k?kk77kk?.............",
    "...kk77?k?...?k?7?k?kk77kk?.............", "...kk77?k?...?k?7?k?kk77kk?.............",
    "...?kkkk??...?kkkk???kkkk?..............", "....?kk??.....?kk??..?kk?...............",
    "........................................", "........................................",
    "........................................", "........................................",
    "........................................", "........................................",
};

TEST_F(FontDrawing, BorderedGradientTextGolden)
{
    const auto f = font({{"border", "true"},
                         {"border.r", "2"},
                         {"gradient", "true"},
                         {"gradient.colors", "0xFFFF0000 0xFF0000FF"},
                         {"size", "22"}});
    Canvas canvas(40, 32);
    f->draw(*canvas.render, 0, 0, "Hi");
    for (std::int32_t y = 0; y < 32; ++y) {
        const std::string expected = borderedGradientHi[y];
        std::string row;
        for (std::int32_t x = 0; x < 40; ++x)
            row += goldenClass(pixel(*canvas.image, x, y));
        for (std::size_t x = 0; x < row.size(); ++x) {
            const char want = expected[x];
            const char got = row[x];
            const bool fill = want >= '0' && want <= '9' && got >= '0' && got <= '9';
            const bool ok = want == '?' || want == got || (fill && std::abs(want - got) <= 1);
            EXPECT_TRUE(ok) << "pixel " << x << ", " << y << " is '" << got << "'\n  got  " << row << "\n  want "
                            << expected;
        }
    }
}

// The atlas draws each character's cell at the pen, the next one a cell width plus the spacing further.
TEST_F(FontDrawing, AtlasTextIsCellsSideBySide)
{
    SystemFontBmpWrapper wrapped(
        attributes({{"size", "12"}, {"border", "true"}, {"forced", "true"}, {"spacingx", "3"}}), fonts.res);
    Canvas canvas(80, 24);
    wrapped.draw(*canvas.render, 2, 5, "aba");
    auto& atlas = wrapped.getChunk();
    const auto a = *atlas.getCell(U'a');
    const auto b = *atlas.getCell(U'b');
    const auto cellPixels = [&](const Rectangle& r) { return atlas.getImage()->getRGB(r.x, r.y, r.width, r.height); };
    EXPECT_EQ(canvas.pixels(2, 5, a.width, a.height), cellPixels(a));
    EXPECT_EQ(canvas.pixels(2 + a.width + 3, 5, b.width, b.height), cellPixels(b));
    EXPECT_EQ(canvas.pixels(2 + a.width + b.width + 6, 5, a.width, a.height), cellPixels(a));
    EXPECT_EQ(wrapped.getWidth("aba"), 2 * a.width + b.width + 6);

    // The array forms stop at a NUL; the character form returns the cell width.
    Canvas chars(80, 24);
    wrapped.draw(*chars.render, 2, 5, std::u32string_view(U"aba\0b", 5));
    EXPECT_EQ(chars.pixels(0, 0, 80, 24), canvas.pixels(0, 0, 80, 24));
    Canvas one(80, 24);
    EXPECT_EQ(wrapped.draw(*one.render, 2, 5, U'b'), b.width);
    EXPECT_EQ(one.pixels(2, 5, b.width, b.height), cellPixels(b));
}

} // namespace
