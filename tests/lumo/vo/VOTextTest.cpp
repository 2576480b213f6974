/*
 * Checks how a text object cuts its string into lines, measures them and places them when drawn. A
 * font of fixed character size makes the expected widths and heights easy to work out by hand. The
 * direct tests give the object its settings, hand it a string, then read the result through
 * linesOf and getBounds, or through the draws the font recorded. The last test builds the object
 * by name from attributes, where the order in which the settings are read decides when the text
 * wraps.
 */
#include "lumo/vo/VOText.h"

#include "TextFixture.h"
#include "lumo/core/Exceptions.h"
#include "lumo/test/RecordingRender.h"
#include "lumo/xml/VOFactory.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

using lumo::test::attributes;
using lumo::test::FixedFont;
using lumo::test::RecordingRender;
using lumo::vo::VOText;
using Lines = std::vector<std::string>;

namespace {

class VOTextTest : public lumo::test::text::TextFixture {
protected:
    // Ten pixels a character, lines 20 high.
    std::shared_ptr<FixedFont> font = std::make_shared<FixedFont>(10, 20);

    static Lines linesOf(const VOText& t)
    {
        Lines result;
        for (std::int32_t i = 0; i < t.getLines(); ++i)
            result.push_back(t.getLine(i));
        return result;
    }
};

struct WrapCase {
    const char* name;
    std::int32_t wrap;
    const char* text;
    Lines lines;
    // Widest line in pixels, with the break character at its end counted: "bbbbbbbbbbbb " has 13
    // characters, so 130.
    std::int32_t width;
};

// A piece is added to the line while the sum fits: "aaaa bbb " takes 90 of 100, and "cccc" would
// make it 130, so it starts a new line. The multi-byte case has four characters of two bytes each;
// they count as 40 pixels, not 80, and split three and one at a width of 30.
TEST_F(VOTextTest, WrapsAtBreakCharactersAndBreaksAnOverWideLastWord)
{
    const WrapCase cases[] = {
        // a and b with their spaces measure 90, the whole piece 130
        {"two lines", 100, "aaaa bbb cccc", {"aaaa bbb ", "cccc"}, 90},
        {"no wrap width", -1, "aaaa bbb cccc", {"aaaa bbb cccc"}, 130},
        {"fits", 130, "aaaa bbb cccc", {"aaaa bbb cccc"}, 130},
        {"break characters stay at the end", 50, "one,two.three", {"one,", "two.", "three"}, 50},
        {"all break characters", 20, "a,b.c;d:e!f?g-h", {"a,", "b.", "c;", "d:", "e!", "f?", "g-", "h"}, 20},
        // a first word wider than the width: an empty first line, then the word broken by characters
        {"wide single word", 100, "xxxxxxxxxxxxxxx", {"", "xxxxxxxxxx", "xxxxx"}, 100},
        // an over-wide word in the middle stands alone on an over-wide line
        {"wide middle word", 100, "aa bbbbbbbbbbbb cc", {"aa ", "bbbbbbbbbbbb ", "cc"}, 130},
        {"wide first of several", 100, "bbbbbbbbbbbb cc", {"", "bbbbbbbbbbbb ", "cc"}, 130},
        {"multi-byte characters",
         30,
         "\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4",
         {"", "\xC3\xA4\xC3\xA4\xC3\xA4", "\xC3\xA4"},
         30},
    };
    for (const auto& c : cases) {
        VOText t;
        t.setFont(font);
        // The wrap width goes in before the text, so that set already lays the lines out with it.
        t.setWrap(c.wrap);
        t.set(std::string(c.text));
        EXPECT_EQ(linesOf(t), c.lines) << c.name;
        EXPECT_EQ(t.getBounds().width, c.width) << c.name;
        // An empty first line takes its full height too: the wide single word gives three lines
        // and 60 pixels.
        EXPECT_EQ(t.getBounds().height, 20 * static_cast<std::int32_t>(c.lines.size())) << c.name;
    }
}

// A text with n line feeds gives n + 1 lines, so the empty string still has one line and "a\n" has
// two.
TEST_F(VOTextTest, LineFeedsCutPiecesEmptyOnesIncluded)
{
    const std::pair<const char*, Lines> cases[] = {
        {"a\n\nb", {"a", "", "b"}},
        {"a\n", {"a", ""}},
        {"", {""}},
        {"abc", {"abc"}},
    };
    for (const auto& [text, lines] : cases) {
        VOText t;
        t.setFont(font);
        t.set(std::string(text));
        EXPECT_EQ(linesOf(t), lines) << text;
        EXPECT_EQ(t.getString(), std::string(text));
    }
}

TEST_F(VOTextTest, SpacingScalesTheLineHeight)
{
    VOText t;
    t.setFont(font);
    t.set(std::string("a\nb\nc"));
    EXPECT_EQ(t.getBounds().height, 60);
    t.setSpacing(1.5f);
    EXPECT_EQ(t.lineHeight(), 30);
    // The new height follows from setSpacing alone, without setting the text again: three lines of
    // 30.
    EXPECT_EQ(t.getBounds().height, 90);
    t.setSpacing(1.01f); // 20.2 + 0.5 rounds down
    EXPECT_EQ(t.lineHeight(), 20);
}

// A line starts at (widest width - own width) times the horizontal alignment: (100 - 40) · 0.5 =
// 30 for "aaaa" and 50 for the empty line. Taking the scaled width of 50 would give 5 for "aaaa".
TEST_F(VOTextTest, LinesArePlacedByTheAlignmentAcrossTheUnscaledWidth)
{
    VOText t;
    t.setFont(font);
    t.setSpacing(1.5f);
    t.setAlign(0.5f, 0.0f);
    t.set(std::string("aaaaaaaaaa\naaaa\n"));
    t.scaleTo(0.5f, 0.5f); // prepare scales the render; the placement stays in unscaled pixels
    RecordingRender render;
    t.draw(render, 0, 0);
    EXPECT_EQ(font->draws(), (std::vector<FixedFont::Draw>{{"aaaaaaaaaa", 0, 0}, {"aaaa", 30, 30}, {"", 50, 60}}));
    EXPECT_EQ(render.stackDepth(), 0U);

    // Without this, index 1 below would still find the draw made with the centred alignment.
    font->clearDraws();
    t.setAlign(1.0f, 0.0f);
    t.draw(render, 0, 0);
    EXPECT_EQ(font->draws()[1], (FixedFont::Draw{"aaaa", 60, 30}));
}

TEST_F(VOTextTest, AppendAddsLinesAndRemoveDropsOne)
{
    VOText t;
    t.setFont(font);
    t.set(std::string("aaaa"));
    t.append(std::string("bb\ncc"));
    EXPECT_EQ(linesOf(t), (Lines{"aaaa", "bb", "cc"}));
    EXPECT_EQ(t.getBounds().width, 20); // the widest of the lines added by the call
    EXPECT_EQ(t.getBounds().height, 60);
    // The string returned is the one handed in last, not the joined text of the three lines.
    EXPECT_EQ(t.getString(), std::string("bb\ncc"));

    t.remove(0);
    EXPECT_EQ(linesOf(t), (Lines{"bb", "cc"}));
    EXPECT_EQ(t.getBounds().height, 40);
    EXPECT_EQ(t.getBounds().width, 20);
    // Two lines are left, so 2 is the first index past the end.
    EXPECT_THROW(t.remove(2), lumo::core::IndexOutOfBoundsException);
}

TEST_F(VOTextTest, WithoutFontLinesAreZeroWideWarnedAndNotDrawn)
{
    VOText t;
    t.set(std::string("abc\ndef"));
    EXPECT_EQ(t.getLines(), 2);
    EXPECT_EQ(t.getBounds().width, 0);
    EXPECT_EQ(t.getBounds().height, 0);
    EXPECT_NE(log.text().find("no font for 'abc\ndef'"), std::string::npos) << log.text();

    // Emptied so that the check below sees just what the draw writes.
    log.clear();
    RecordingRender render;
    t.draw(render, 0, 0);
    EXPECT_TRUE(render.log().empty());
    EXPECT_TRUE(log.text().empty()); // no warning at every frame
}

TEST_F(VOTextTest, ValueIsLaidOutBeforeTheWrapWidthIsRead)
{
    addFont("f", 10, 20);
    lumo::xml::VOFactory::add<VOText>("text");
    // wrap 0.125 of 800 is 100; made by name, the object is initialised once
    const auto object = lumo::xml::VOFactory::Create(
        "text", attributes({{"font", "f"}, {"value", "aaaa bbb cccc"}, {"wrap", "0.125"}, {"spacingy", "1.5"}}),
        nullptr);
    auto* t = dynamic_cast<VOText*>(object.get());
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getLines(), 1);
    EXPECT_EQ(t->getBounds().height, 30); // the spacing corrects the height at once
    // Init laid the value out on one line of 20 · 1.5 = 30 pixels; the update applies the width of
    // 100 and gives two lines, hence 60.
    t->update();
    EXPECT_EQ(linesOf(*t), (Lines{"aaaa bbb ", "cccc"}));
    EXPECT_EQ(t->getBounds().height, 60);
}

} // namespace
