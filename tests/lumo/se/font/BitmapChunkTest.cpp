/*
 * Checks how a glyph atlas packs characters into an image 1024 pixels wide, and how the font
 * wrapper built on it measures text. Characters enter the atlas when they are prepared, added or
 * measured, so the tests read getChars() to see which calls added cells and which only asked.
 * Cells are compared with the widths and height of the outline font they were drawn from, and
 * pixels are read back to show that growing the image leaves earlier rows intact.
 */
#include "lumo/se/font/BitmapChunk.h"

#include "FontFixture.h"
#include "lumo/core/Exceptions.h"
#include "lumo/se/core/Image.h"
#include "lumo/se/font/SystemFont.h"
#include "lumo/se/font/SystemFontBmpWrapper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using lumo::geom::Rectangle;
using lumo::se::font::BitmapChunk;
using lumo::se::font::SystemFont;
using lumo::se::font::SystemFontBmpWrapper;
using lumo::se::font::test::FontResources;
using lumo::se::font::test::pixel;
using lumo::test::attributes;
using lumo::test::AttributeSettings;

namespace {

class Atlas : public ::testing::Test {
protected:
    FontResources fonts;

    std::shared_ptr<SystemFont> font(const AttributeSettings& settings = {{"size", "12"}})
    {
        // Each call builds a new font, so a spacing set on one does not reach another.
        return std::make_shared<SystemFont>(attributes(settings), fonts.res);
    }
};

void expectCell(const std::optional<Rectangle>& cell, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                const char* what)
{
    // A failed ASSERT leaves only this helper, not the calling test; it guards the dereferences
    // below.
    ASSERT_TRUE(cell.has_value()) << what;
    EXPECT_EQ(cell->x, x) << what;
    EXPECT_EQ(cell->y, y) << what;
    EXPECT_EQ(cell->width, w) << what;
    EXPECT_EQ(cell->height, h) << what;
}

TEST_F(Atlas, CellsGoLeftToRightFiveApart)
{
    const auto f = font();
    BitmapChunk atlas(f);
    const std::int32_t h = f->getHeight();
    EXPECT_EQ(atlas.getCellHeight(), h);
    EXPECT_EQ(atlas.getImage()->getWidth(), BitmapChunk::BMP_WIDTH);
    EXPECT_EQ(atlas.getImage()->getHeight(), h);

    // The repeated character must take one cell, and the next call must add only the new one.
    atlas.prepChars("aa");
    EXPECT_EQ(atlas.getChars(), U"a");
    atlas.prepChars("ab");
    EXPECT_EQ(atlas.getChars(), U"ab");
    const std::int32_t wa = f->getWidth(U'a');
    expectCell(atlas.getCell(U'a'), 0, 0, wa, h, "a");
    expectCell(atlas.getCell(U'b'), wa + 5, 0, f->getWidth(U'b'), h, "b");
    EXPECT_FALSE(atlas.getCell(U'c').has_value());
    // Asking again for a character gives its cell and adds nothing.
    expectCell(atlas.addChar(U'a'), 0, 0, wa, h, "a again");
    EXPECT_EQ(atlas.getChars(), U"ab");
}

TEST_F(Atlas, WidthsAreCellsPlusSpacing)
{
    const auto f = font();
    BitmapChunk atlas(f);
    // Set after the atlas was built: widths must use the font's spacing at the time of the call.
    // It counts between characters only, so two characters get it once and one character not at
    // all.
    f->setSpacing(2);
    const std::int32_t wa = f->getWidth(U'a');
    const std::int32_t wb = f->getWidth(U'b');
    EXPECT_EQ(atlas.getWidth("ab"), wa + wb + 2);
    EXPECT_EQ(atlas.getWidth("a"), wa);
    EXPECT_EQ(atlas.getWidth(U'b'), wb);
    EXPECT_EQ(atlas.getWidth(""), 0);
    // From index 2 up to 5: the characters at 2, 3 and 4.
    EXPECT_EQ(atlas.getWidth(U"xxabaxx", 2, 5), 2 * wa + wb + 4);
    // An empty range within the text measures 0, while an end of 3 in a text of two characters
    // throws.
    EXPECT_EQ(atlas.getWidth(U"ab", 1, 1), 0);
    EXPECT_THROW(atlas.getWidth(U"ab", 1, 3), lumo::core::IndexOutOfBoundsException);
    // Measuring put the measured characters in, and only those.
    EXPECT_EQ(atlas.getChars(), U"ab");
}

TEST_F(Atlas, CantDrawListsAbsentCharactersWithRepeats)
{
    BitmapChunk atlas(font());
    atlas.prepChars("ab");
    EXPECT_EQ(atlas.cantDraw("abba"), std::nullopt);
    EXPECT_EQ(atlas.cantDraw("xyx"), std::optional<std::string>("xyx"));
    // The two bytes C3 A9 are one character in UTF-8 and must come back whole.
    EXPECT_EQ(atlas.cantDraw("axb\xC3\xA9"), std::optional<std::string>("x\xC3\xA9"));
    // The count limits the search: with 3 only x, a and b are looked at, so the absent y goes
    // unreported.
    EXPECT_EQ(atlas.cantDraw(U"xaby", 3), std::optional<std::u32string>(U"x"));
    EXPECT_EQ(atlas.cantDraw(U"abxy", 2), std::nullopt);
    EXPECT_EQ(atlas.getChars(), U"ab"); // asking adds nothing
}

TEST_F(Atlas, FullRowWrapsAndGrowthKeepsTheFirstRow)
{
    const auto f = font();
    BitmapChunk atlas(f);
    const std::int32_t h = f->getHeight();
    // Add distinct characters until the next one no longer fits the 1024-pixel row.
    char32_t c = U'A';
    std::int32_t lx = 0;
    // The comparison is strict, so a cell that would end exactly at 1024 is expected to wrap as
    // well.
    while (lx + f->getWidth(c) < BitmapChunk::BMP_WIDTH) {
        const Rectangle cell = atlas.addChar(c);
        ASSERT_EQ(cell.y, 0);
        ASSERT_EQ(cell.x, lx);
        lx += cell.width + BitmapChunk::CHARS_BORDER_X;
        ++c;
    }
    EXPECT_EQ(atlas.getImage()->getHeight(), h);
    // Taken while the image is still one row high, to compare with the same area after the growth.
    const auto before = atlas.getImage()->getRGB(0, 0, BitmapChunk::BMP_WIDTH, h);

    expectCell(atlas.addChar(c), 0, h + 5, f->getWidth(c), h, "first of the second row");
    const auto grown = atlas.getImage();
    // Two rows and the gap of 5 between them: a height of 14 would put the second row at 19 and
    // make the image 33 high.
    EXPECT_EQ(grown->getHeight(), 2 * h + 5);
    EXPECT_EQ(grown->getRGB(0, 0, BitmapChunk::BMP_WIDTH, h), before);
    // The row between stays empty, the new row has ink.
    const auto gap = grown->getRGB(0, h, BitmapChunk::BMP_WIDTH, 5);
    EXPECT_EQ(std::count(gap.begin(), gap.end(), 0), static_cast<std::ptrdiff_t>(gap.size()));
    const auto row = grown->getRGB(0, h + 5, f->getWidth(c), h);
    EXPECT_NE(std::count(row.begin(), row.end(), 0), static_cast<std::ptrdiff_t>(row.size()));
}

TEST_F(Atlas, PrepImageOnlyGrows)
{
    BitmapChunk atlas(font());
    atlas.prepChars("Q");
    const auto first = atlas.getImage()->getRGB(0, 0, 20, 14);
    atlas.prepImage(40);
    EXPECT_EQ(atlas.getImage()->getHeight(), 40);
    atlas.prepImage(20);
    EXPECT_EQ(atlas.getImage()->getHeight(), 40);
    // Compared after both calls, so neither the growth to 40 nor the smaller request may disturb
    // the drawn cell.
    EXPECT_EQ(atlas.getImage()->getRGB(0, 0, 20, 14), first);
}

TEST_F(Atlas, BorderedCellsAreWiderThanTheOutlineRun)
{
    // Radius 2: every cell carries 3 pixels of margin on each side, the outline run only once.
    const auto f = font({{"size", "12"}, {"border", "true"}, {"border.r", "2"}});
    SystemFontBmpWrapper wrapped(attributes({{"size", "12"}, {"border", "true"}, {"border.r", "2"}}), fonts.res);
    const auto plain = font();
    for (const char32_t c : std::u32string(U"Wo"))
        EXPECT_EQ(wrapped.getWidth(c), plain->getWidth(c) + 6);
    // Two cells carry 12 pixels of margin and the outline run 6, which leaves a difference of 6.
    EXPECT_EQ(wrapped.getWidth("Wo"), f->getWidth("Wo") + 6);
    // The pen position is the outline font's.
    EXPECT_EQ(wrapped.getCurretPos("Wo", 1), f->getCurretPos("Wo", 1));
}

TEST_F(Atlas, CharacterWithoutGlyphGetsTheMissingGlyphCell)
{
    BitmapChunk atlas(font());
    // This code point and the one below are for private use; the test relies on the font having no
    // glyph for either.
    const Rectangle missing = atlas.addChar(U'\uE000');
    EXPECT_GT(missing.width, 0);
    // The missing-glyph box has ink, and a second such character looks the same.
    const Rectangle other = atlas.addChar(U'\U0010FFFD');
    // Fetched after both additions, since adding a cell can make the image grow.
    const auto image = atlas.getImage();
    EXPECT_EQ(image->getRGB(missing.x, missing.y, missing.width, missing.height),
              image->getRGB(other.x, other.y, other.width, other.height));
    const auto ink = image->getRGB(missing.x, missing.y, missing.width, missing.height);
    EXPECT_NE(std::count(ink.begin(), ink.end(), 0), static_cast<std::ptrdiff_t>(ink.size()));
}

TEST_F(Atlas, WrapperPassesFontOperationsOn)
{
    // No size is given, so the 12 expected below is the default.
    SystemFontBmpWrapper wrapped(attributes({{"forced", "true"}, {"spacingx", "4"}}), fonts.res);
    EXPECT_EQ(wrapped.getSpacing(), 4);
    EXPECT_EQ(wrapped.getSize(), 12);
    EXPECT_EQ(wrapped.getHeight(), wrapped.getFont()->getHeight());
    EXPECT_EQ(wrapped.getNative(), wrapped.getFont()->getNative());
    EXPECT_THROW(wrapped.setMonospaced(false), lumo::core::UnsupportedOperationException);
    wrapped.setSpacing(1);
    EXPECT_EQ(wrapped.getFont()->getSpacing(), 1);
    // The gap is now 1 instead of the 4 from the attributes, so the wrapper measures with the
    // changed spacing.
    EXPECT_EQ(wrapped.getWidth("ab"), wrapped.getWidth(U'a') + wrapped.getWidth(U'b') + 1);
}

} // namespace
