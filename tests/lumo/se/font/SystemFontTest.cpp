#include "lumo/se/font/SystemFont.h"

#include "FontFixture.h"
#include "lumo/core/Exceptions.h"
#include "lumo/engine/DataRes.h"
#include "lumo/se/core/Image.h"
#include "lumo/se/font/BitmapChunk.h"
#include "lumo/se/font/SystemFontBmpWrapper.h"
#include "lumo/test/LogCapture.h"
#include "lumo/xml/Attributes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using lumo::se::font::BitmapChunk;
using lumo::se::font::SystemFont;
using lumo::se::font::SystemFontBmpWrapper;
using lumo::se::font::test::channelDistance;
using lumo::se::font::test::FontResources;
using lumo::se::font::test::pixel;
using lumo::test::attributes;
using lumo::test::AttributeSettings;
using lumo::test::LogCapture;

namespace {

class SystemFonts : public ::testing::Test {
protected:
    FontResources fonts;

    std::shared_ptr<SystemFont> make(const AttributeSettings& settings)
    {
        return std::make_shared<SystemFont>(attributes(settings), fonts.res);
    }
};

// --- metrics ---

TEST_F(SystemFonts, DejaVuSansTwelvePointMetrics)
{
    // DejaVu Sans: ascent 0.928 em, descent 0.236 em, no line gap. At 12 px the hinted metrics are whole pixels:
    // the ascent is rounded up (11.1 to 12), the line height to the nearest (13.97 to 14).
    const auto font = make({{"name", "DejaVu Sans"}, {"size", "12"}});
    EXPECT_EQ(font->getBaseLineW(), 12);
    EXPECT_EQ(font->getLineHeight(), 14);
    EXPECT_EQ(font->getHeight(), 14);
    EXPECT_EQ(font->getSize(), 12);
    // Advances in whole pixels, no kerning: a text is as wide as its characters.
    EXPECT_EQ(font->getWidth("AVAV"), 2 * font->getWidth(U'A') + 2 * font->getWidth(U'V'));
}

TEST_F(SystemFonts, FileAndFamilyGiveTheSameFont)
{
    const auto byName = make({{"name", "DejaVu Sans"}, {"size", "20"}});
    const auto byFile = make({{"file", "DejaVuSans.ttf"}, {"size", "20"}});
    EXPECT_EQ(byFile->getBaseLineW(), byName->getBaseLineW());
    EXPECT_EQ(byFile->getLineHeight(), byName->getLineHeight());
    EXPECT_EQ(byFile->getWidth("Hamburgefonts"), byName->getWidth("Hamburgefonts"));
}

TEST_F(SystemFonts, SizeDefaultsToTheSourceSize)
{
    EXPECT_EQ(make({{"file", "DejaVuSans.ttf"}})->getSize(), 1); // a font file is read at one point
    EXPECT_EQ(make({})->getSize(), 12);                          // the dialog font
    EXPECT_EQ(make({{"name", "DejaVu Sans-bold-17"}})->getSize(), 17);
    EXPECT_EQ(make({{"name", "DejaVu Sans-17"}, {"size", "9.6"}})->getSize(), 10);
}

TEST_F(SystemFonts, BoldIsWiderThanPlain)
{
    for (const char* source : {"name", "file"}) {
        const std::string value = std::string(source) == "name" ? "DejaVu Sans" : "DejaVuSans.ttf";
        const auto plain = make({{source, value}, {"size", "24"}});
        const auto bold = make({{source, value}, {"size", "24"}, {"bold", "true"}});
        EXPECT_GT(bold->getWidth("mmmm"), plain->getWidth("mmmm")) << source;
    }
}

// --- ink margins ---

struct MarginCase {
    const char* what;
    AttributeSettings settings;
    // Expected margins: left and right absolute, top as base + topExtra, bottom as fheight - base + bottomExtra.
    float left, topExtra, right, bottomExtra;
};

const std::vector<MarginCase> marginCases = {
    {"plain", {}, 0, 0, 0, 0},
    {"border r 2", {{"border", "true"}, {"border.r", "2"}}, 3, 3, 3, 3},
    {"border, default r", {{"border", "true"}}, 2, 2, 2, 2},
    {"border r 0.5", {{"border", "true"}, {"border.r", "0.5"}}, 1.5f, 1.5f, 1.5f, 1.5f},
    {"shadow 4, 1", {{"shadow", "true"}, {"shadow.dx", "4"}, {"shadow.dy", "1"}}, 0, 0, 4, 1},
    {"shadow, default offset", {{"shadow", "true"}}, 0, 0, 1, 1},
    {"shadow up and left", {{"shadow", "true"}, {"shadow.dx", "-3"}, {"shadow.dy", "-2"}}, 3, 2, 0, 0},
    {"border and shadow",
     {{"border", "true"}, {"border.r", "2"}, {"shadow", "true"}, {"shadow.dx", "4"}, {"shadow.dy", "1"}},
     3,
     3,
     4,
     3},
    {"border off", {{"border", "false"}, {"border.r", "5"}}, 0, 0, 0, 0},
};

TEST_F(SystemFonts, InkMarginsCoverBorderAndShadow)
{
    for (const auto& c : marginCases) {
        AttributeSettings settings = c.settings;
        settings.emplace_back("size", "12");
        const auto font = make(settings);
        const auto base = static_cast<float>(font->getBaseLineW());
        const auto below = static_cast<float>(font->getLineHeight()) - base;
        const auto& m = font->getMargins();
        EXPECT_FLOAT_EQ(m.left, c.left) << c.what;
        EXPECT_FLOAT_EQ(m.top, base + c.topExtra) << c.what;
        EXPECT_FLOAT_EQ(m.right, c.right) << c.what;
        EXPECT_FLOAT_EQ(m.bottom, below + c.bottomExtra) << c.what;

        // Heights and widths carry the margins, rounded half up.
        const float advanceOfA = static_cast<float>(make({{"size", "12"}})->getWidth(U'a'));
        EXPECT_EQ(font->getHeight(), static_cast<std::int32_t>(m.top + m.bottom + 0.5f)) << c.what;
        EXPECT_EQ(font->getWidth(U'a'), static_cast<std::int32_t>(m.left + m.right + advanceOfA + 0.5f)) << c.what;
        EXPECT_EQ(font->getWidth(""), static_cast<std::int32_t>(m.left + m.right + 0.5f)) << c.what;
        EXPECT_EQ(font->getCurretPos("abc", 0), static_cast<std::int32_t>(m.left + 0.5f)) << c.what;
    }
}

// --- widths and pen positions ---

TEST_F(SystemFonts, WidthFormsAgree)
{
    const auto font = make({{"border", "true"}, {"border.r", "2"}});
    const std::u32string chars = U"xxWAVEyy";
    const std::int32_t wave = font->getWidth("WAVE");
    EXPECT_EQ(font->getWidth(chars, 2, 6), wave);
    EXPECT_EQ(font->getWidth(chars, 3, 3), font->getWidth(""));
    EXPECT_EQ(font->getWidth(U'W'), font->getWidth("W"));
    EXPECT_THROW(font->getWidth(chars, 4, 9), lumo::core::IndexOutOfBoundsException);
    EXPECT_THROW(font->getWidth(chars, -1, 2), lumo::core::IndexOutOfBoundsException);

    // The pen position after n characters leaves out the right margin; n is clamped to the text.
    EXPECT_EQ(font->getCurretPos("WAVEyy", 4), wave - 3);
    EXPECT_EQ(font->getCurretPos("WAVE", 99), wave - 3);
    EXPECT_EQ(font->getCurretPos("WAVE", -2), 3);
    // Pen positions count characters, not bytes.
    EXPECT_EQ(font->getCurretPos("\xC3\xA9\xC3\xA9x", 2), font->getCurretPos("\xC3\xA9\xC3\xA9", 9));
}

TEST_F(SystemFonts, MalformedTextMeasuresAsReplacementCharacters)
{
    const auto font = make({});
    EXPECT_EQ(font->getWidth("a\xFF"
                             "b"),
              font->getWidth("a\xEF\xBF\xBD"
                             "b"));
}

TEST_F(SystemFonts, SpacingIsReadOnlyForForcedFonts)
{
    EXPECT_EQ(make({{"spacingx", "3"}})->getSpacing(), 0);
    EXPECT_EQ(make({{"forced", "true"}, {"spacingx", "3"}})->getSpacing(), 3);
    const auto font = make({});
    font->setSpacing(-2);
    EXPECT_EQ(font->getSpacing(), -2);
    EXPECT_FALSE(font->isMonospaced());
}

TEST_F(SystemFonts, MonospacingIsNotSupported)
{
    const auto font = make({});
    try {
        font->setMonospaced(true);
        FAIL() << "setMonospaced succeeded";
    } catch (const lumo::core::UnsupportedOperationException& failure) {
        EXPECT_EQ(std::string(failure.what()), "Not supported yet.");
    }
}

TEST_F(SystemFonts, CharactersWithoutGlyphMeasureAsTheMissingGlyph)
{
    // DejaVu Sans has no glyph in the private use area: such a character is the font's missing-glyph box,
    // as wide as any other missing character, and a text holding it is measured and laid out like any text.
    const auto font = make({});
    const std::int32_t missing = font->getWidth(U'\uE000');
    EXPECT_GT(missing, 0);
    EXPECT_EQ(font->getWidth(U'\U0010FFFD'), missing);
    EXPECT_EQ(font->getWidth("a\xEE\x80\x80"
                             "b"),
              font->getWidth("ab") + missing);
}

// --- creation failures ---

struct FailureCase {
    const char* what;
    AttributeSettings settings;
    bool logged; // with an error line of the font's own, before the failure
};

const std::vector<FailureCase> failureCases = {
    {"file the resources lack", {{"file", "Missing.ttf"}}, false},
    {"file that is no font", {{"file", "NotAFont.ttf"}}, true},
    {"empty file", {{"file", "Empty.ttf"}}, true},
    {"gradient without colours", {{"gradient", "true"}}, false},
    {"gradient colour not a number", {{"gradient", "true"}, {"gradient.colors", "0xFF0000FF red"}}, false},
    {"gradient colours with a double space", {{"gradient", "true"}, {"gradient.colors", "1  2"}}, false},
    {"gradient position not a number",
     {{"gradient", "true"}, {"gradient.colors", "1 2"}, {"gradient.positions", "0 half"}},
     false},
    {"mask image the resources lack", {{"mask", "nowhere.png"}}, false},
    {"size zero", {{"size", "0"}}, false},
};

TEST_F(SystemFonts, BadDescriptionsFailTheCreation)
{
    fonts.source->add("fonts/NotAFont.ttf", "<html>certainly not a font</html>");
    fonts.source->add("fonts/Empty.ttf", "");
    for (const auto& c : failureCases) {
        LogCapture log;
        EXPECT_THROW(make(c.settings), lumo::core::RuntimeException) << c.what;
        bool fontLine = false;
        for (const auto& line : log.lines())
            fontLine = fontLine || line.rfind("[E] : SystemFont : ", 0) == 0;
        EXPECT_EQ(fontLine, c.logged) << c.what << "\n" << log.text();
    }
}

TEST_F(SystemFonts, GradientListsOnlyCountWhenTheGradientIsOn)
{
    EXPECT_NO_THROW(make({{"gradient.colors", "not numbers"}, {"gradient.positions", "either"}}));
    // Fewer than two colours: no gradient, so the positions are never read.
    EXPECT_NO_THROW(make({{"gradient", "true"}, {"gradient.colors", "5"}, {"gradient.positions", "x"}}));
}

// --- fills, seen in the cell the atlas draws for a full block ---

constexpr char32_t block = U'\u2588'; // covers rows 1 to 13 of the 14-pixel line box at 12 pixels

class FontFills : public SystemFonts {
protected:
    // The cell of a full block drawn by a font of the settings (12 px), and its image.
    struct Cell {
        std::shared_ptr<SystemFontBmpWrapper> font;
        std::shared_ptr<lumo::core::Image> image;
        lumo::geom::Rectangle rect;
        std::uint32_t at(std::int32_t x, std::int32_t y) const { return pixel(*image, rect.x + x, rect.y + y); }
        // The middle column of the block's ink, row y of the line box.
        std::uint32_t row(std::int32_t y) const { return at(rect.width / 2, y); }
    };

    Cell blockCell(AttributeSettings settings)
    {
        settings.emplace_back("size", "12");
        auto font = std::make_shared<SystemFontBmpWrapper>(attributes(settings), fonts.res);
        const auto rect = font->getChunk().addChar(block);
        return {font, font->getChunk().getImage(), rect};
    }
};

TEST_F(FontFills, ColourIsDrawnOpaque)
{
    EXPECT_EQ(blockCell({}).row(7), 0xFFFFFFFFu);
    EXPECT_EQ(blockCell({{"color", "0x80FF0000"}}).row(7), 0xFFFF0000u);
    EXPECT_EQ(blockCell({{"color", "255"}}).row(7), 0xFF0000FFu);
}

TEST_F(FontFills, GradientRunsDownTheLineBox)
{
    // Rows of the 14-pixel box: the stops sit at rows (int)(p · 13), each ramp is sampled at the pixel centres,
    // and a later ramp paints over the row it shares with the one before. Tolerance: 2 per channel.
    struct GradientCase {
        const char* what;
        AttributeSettings settings;
        std::vector<std::pair<std::int32_t, std::uint32_t>> rows;
    };
    const std::vector<GradientCase> cases = {
        {"two colours", {{"gradient.colors", "0xFFFF0000 0xFF0000FF"}}, {{1, 0xFFE1001D}, {13, 0xFF0000FF}}},
        {"three colours, even stops",
         {{"gradient.colors", "0xFFFF0000 0xFF00FF00 0xFF0000FF"}},
         {{1, 0xFFBF4000}, {5, 0xFF17E800}, {6, 0xFF00ED12}, {13, 0xFF0000FF}}},
        {"three colours, positions given",
         {{"gradient.colors", "0xFFFF0000 0xFF00FF00 0xFF0000FF"}, {"gradient.positions", "0 0.2 1"}},
         {{1, 0xFF40BF00}, {2, 0xFF00F30C}, {13, 0xFF0000FF}}},
        {"too few positions: even stops",
         {{"gradient.colors", "0xFFFF0000 0xFF00FF00 0xFF0000FF"}, {"gradient.positions", "0 0.2"}},
         {{6, 0xFF00ED12}}},
        {"one colour: the plain colour",
         {{"color", "0xFF123456"}, {"gradient.colors", "0xFFFF0000"}},
         {{1, 0xFF123456}, {13, 0xFF123456}}},
    };
    for (const auto& c : cases) {
        AttributeSettings settings = c.settings;
        settings.emplace_back("gradient", "true");
        const Cell cell = blockCell(settings);
        for (const auto& [y, expected] : c.rows)
            EXPECT_LE(channelDistance(cell.row(y), expected), 2)
                << c.what << " row " << y << std::hex << " got " << cell.row(y) << " expected " << expected;
    }
}

TEST_F(FontFills, MaskImageIsTiledFromTheLineBoxTopAndWinsOverGradient)
{
    // Two rows, red over blue, repeated down the line box from its top row.
    auto mask = lumo::se::core::Image::CreateImage(1, 1)->createImage(
        1, 2, {static_cast<std::int32_t>(0xFFFF0000), static_cast<std::int32_t>(0xFF0000FF)});
    fonts.source->addImage("fonts/stripes.png", mask);
    const Cell cell = blockCell({{"mask", "stripes.png"}, {"gradient", "true"}, {"gradient.colors", "1 2"}});
    EXPECT_EQ(cell.row(4), 0xFFFF0000u);
    EXPECT_EQ(cell.row(5), 0xFF0000FFu);
    EXPECT_EQ(cell.row(12), 0xFFFF0000u);
    // A copy: changing the image afterwards does not change the font.
    mask->clear(0);
    const auto again = cell.font->getChunk().addChar(U'\u2589');
    EXPECT_EQ(pixel(*cell.font->getChunk().getImage(), again.x + 2, again.y + 5), 0xFF0000FFu);
}

TEST_F(FontFills, ShadowAndBorderSurroundTheFill)
{
    // A red block with a black border of radius 2: the fill covers the inside, the border band shows
    // outside the glyph, and the margins put the glyph 3 pixels in.
    const Cell bordered = blockCell({{"color", "0xFFFF0000"}, {"border", "true"}, {"border.r", "2"}});
    const Cell plain = blockCell({{"color", "0xFFFF0000"}});
    EXPECT_EQ(bordered.rect.width, plain.rect.width + 6);
    EXPECT_EQ(bordered.rect.height, plain.rect.height + 6);
    EXPECT_EQ(bordered.row(10), 0xFFFF0000u);
    EXPECT_EQ(bordered.at(1, 10), 0xFF000000u); // in the band left of the glyph
    EXPECT_EQ(bordered.at(bordered.rect.width - 2, 10), 0xFF000000u);

    // A green shadow 3 to the right and 2 down shows beside and below the white glyph.
    const Cell shadowed =
        blockCell({{"shadow", "true"}, {"shadow.dx", "3"}, {"shadow.dy", "2"}, {"shadow.color", "0xFF00FF00"}});
    EXPECT_EQ(shadowed.rect.width, plain.rect.width + 3);
    EXPECT_EQ(shadowed.row(8), 0xFFFFFFFFu);
    EXPECT_EQ(shadowed.at(shadowed.rect.width - 2, 8), 0xFF00FF00u);
    EXPECT_EQ(shadowed.at(shadowed.rect.width / 2, 15), 0xFF00FF00u);
}

} // namespace
