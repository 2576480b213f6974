/*
 * Checks how a string object turns its text, font and width limits into a size, a drawn form and a
 * cached image. Setting a text measures it with the current font and cuts or widens it to the
 * limits; drawing renders the result into an image that later draws reuse. The tests compare two
 * records with expected values: the strings drawn with a FixedFont and the calls logged by a
 * RecordingRender.
 */
#include "lumo/vo/VOString.h"

#include "TextFixture.h"
#include "lumo/test/MemoryImage.h"
#include "lumo/test/RecordingRender.h"
#include "lumo/xml/VOFactory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using lumo::test::attributes;
using lumo::test::FixedFont;
using lumo::test::RecordingRender;
using lumo::vo::VOString;
using Strings = std::vector<std::string>;

namespace {

class VOStringTest : public lumo::test::text::TextFixture {
protected:
    std::shared_ptr<FixedFont> font10 = std::make_shared<FixedFont>(10, 12);

    // Matches by prefix, so a bare call name counts calls of any size. The log is cumulative: a
    // count covers everything drawn into that render so far.
    static std::size_t count(const RecordingRender& render, const std::string& prefix)
    {
        const auto& lines = render.log();
        return static_cast<std::size_t>(
            std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.starts_with(prefix); }));
    }
};

// width is that of the shown form and can exceed maxWidth. For abcdefgh at 50, the ellipsis takes
// 20 pixels and leaves 30, room for three characters; at 15 the ellipsis alone is already 20 wide.
struct CutCase {
    const char* text;
    std::int32_t maxWidth;
    const char* shown;
    std::int32_t width;
};

// Ten pixels a character.
constexpr CutCase cutCases[] = {
    {"abcdefgh", 50, "abc..", 50},
    {"abcde", 50, "abcde", 50}, // fits exactly: not cut
    {"abcdef", 15, "..", 20},   // not even one character fits: the ellipsis stays alone
    {"\xC3\xA4\xC3\xB6\xC3\xBC\xC3\x9Fxyz", 40, "\xC3\xA4\xC3\xB6..", 40}, // characters, not bytes
    {"abcdefgh", -1, "abcdefgh", 80},                                      // no maximum
};

TEST_F(VOStringTest, CutsToTheMaximumWidthWithTheEllipsisAtTheEnd)
{
    for (const auto& c : cutCases) {
        VOString s;
        s.setFont(font10);
        s.setMaxWidth(c.maxWidth);
        s.set(std::string(c.text));
        EXPECT_EQ(s.getDrawStr(), std::string(c.shown)) << c.text;
        EXPECT_EQ(s.getString(), std::string(c.text)) << c.text;
        EXPECT_EQ(s.getBounds().width, c.width) << c.text;
        EXPECT_EQ(s.getBounds().height, 12) << c.text;
    }
}

TEST_F(VOStringTest, CutTextStaysCutUntilANewTextIsSet)
{
    VOString s;
    s.setFont(font10);
    s.setMaxWidth(50);
    s.set(std::string("abcdefgh"));
    // All eight characters would now fit into 40 pixels, but measuring starts from the five that
    // are left, hence the 25 below.
    s.setFont(std::make_shared<FixedFont>(5, 6)); // measures again, from the cut form
    EXPECT_EQ(s.getDrawStr(), std::string("abc.."));
    EXPECT_EQ(s.getBounds().width, 25);
    s.set(std::string("abcdefgh"));
    EXPECT_EQ(s.getDrawStr(), std::string("abcdefgh"));
    EXPECT_EQ(s.getBounds().width, 40);
}

TEST_F(VOStringTest, MinimumWidthWidensAndTextStaysLeft)
{
    VOString s;
    s.setFont(font10);
    // Four characters need 40 pixels; the minimum raises the bounds to 100, and the cached image
    // takes that width too.
    s.setMinWidth(100);
    s.set(std::string("abcd"));
    EXPECT_EQ(s.getBounds().width, 100);

    RecordingRender render;
    s.draw(render, 0, 0);
    EXPECT_EQ(font10->draws(), (std::vector<FixedFont::Draw>{{"abcd", 0, 0}}));
    EXPECT_EQ(count(render, "drawImage img#1 (0,0)-(100,12)"), 1U) << render.logText();
}

// With params of nullopt nothing is replaced, and a key numbered above the parameter count stays
// in the text as it is.
struct ParamCase {
    const char* text;
    std::optional<Strings> params;
    const char* expected;
};

// For "#2 #1" with the parameters "#2" and "b", the first pass gives "b #1" and the second "b #2";
// counting upwards would end in "b b".
TEST_F(VOStringTest, ParametersAreReplacedFromTheHighestDown)
{
    const ParamCase cases[] = {
        {"#1 of #10", Strings{"p1", "p2", "p3", "p4", "p5", "p6", "p7", "p8", "p9", "p10"}, "p1 of p10"},
        {"no keys", Strings{"x"}, "no keys"},
        {"#1 stays", std::nullopt, "#1 stays"},
        {"#1#1", Strings{"x"}, "xx"},
        // #2 goes first, so the #2 that parameter 1 brings in is not replaced again
        {"#2 #1", Strings{"#2", "b"}, "b #2"},
        {"#3", Strings{"a"}, "#3"},
    };
    for (const auto& c : cases) {
        VOString s;
        s.parse(std::string(c.text), c.params);
        EXPECT_EQ(s.getString(), std::string(c.expected)) << c.text;
    }
}

TEST_F(VOStringTest, SetParamsReplacesTheKeysOfTheCurrentText)
{
    VOString s;
    s.setFont(font10);
    s.set(std::string("Score #1"));
    // The replacement overwrites the stored text and keeps no template, so a second setParams
    // finds nothing to fill until a new text is set.
    s.setParams(Strings{"1234"});
    EXPECT_EQ(s.getString(), std::string("Score 1234"));
    EXPECT_EQ(s.getBounds().width, 100);
    s.setParams(Strings{"9"}); // the keys are gone
    EXPECT_EQ(s.getString(), std::string("Score 1234"));
}

TEST_F(VOStringTest, FontListFollowsTheState)
{
    const auto a = addFont("a", 10, 12);
    const auto b = addFont("b", 20, 24);
    VOString s;
    s.set(std::optional<std::string>("a b"), std::string("xy"), std::nullopt);
    EXPECT_EQ(s.getFont(), a);
    EXPECT_EQ(s.getBounds().width, 20);

    // The result tells whether the state changed: it is false for the state already set and for
    // one without an entry, which leaves the state as it was.
    EXPECT_TRUE(s.setState(2));
    EXPECT_EQ(s.getFont(), b);
    EXPECT_EQ(s.getBounds().width, 40);
    EXPECT_EQ(s.getBounds().height, 24);
    EXPECT_FALSE(s.setState(2));
    EXPECT_TRUE(s.setState(0));
    EXPECT_EQ(s.getFont(), a);
    EXPECT_FALSE(s.setState(7)); // no entry in the mapping
    EXPECT_EQ(s.getState(), 0);

    VOString five; // more names than states: no entry in the mapping
    five.setFonts(std::optional<std::string>("a b a b a"));
    EXPECT_EQ(five.getFont(), nullptr);

    // A font given by setFont brings no list to choose from, so the state stays at its initial 1.
    VOString plain;
    plain.setFont(font10);
    EXPECT_FALSE(plain.setState(2));
    EXPECT_EQ(plain.getState(), 1);
}

TEST_F(VOStringTest, CacheIsMadeOnceAndRedrawnOnlyAfterAChange)
{
    VOString s;
    s.setFont(font10);
    s.set(std::string("hello"));
    RecordingRender render;
    s.draw(render, 0, 0);
    s.draw(render, 0, 0);
    EXPECT_EQ(count(render, "createRenderImage 50x12"), 1U);
    EXPECT_EQ(count(render, "drawImage img#1 (0,0)-(50,12) <- (0,0)-(50,12)"), 2U) << render.logText();
    EXPECT_EQ(font10->draws().size(), 1U);

    // 20 pixels fit into the 50 of the existing image, and only the used part is copied.
    s.set(std::string("hi")); // smaller: the same cache, drawn again
    s.draw(render, 0, 0);
    EXPECT_EQ(count(render, "createRenderImage"), 1U);
    EXPECT_EQ(count(render, "drawImage img#1 (0,0)-(20,12)"), 1U);
    EXPECT_EQ(font10->draws().back(), (FixedFont::Draw{"hi", 0, 0}));

    s.set(std::string("hello world")); // outgrows it
    s.draw(render, 0, 0);
    EXPECT_EQ(count(render, "createRenderImage 110x12"), 1U);
    EXPECT_EQ(render.stackDepth(), 0U);
}

TEST_F(VOStringTest, ScaledTextIsCachedAtItsUnscaledSize)
{
    VOString s;
    s.setFont(font10);
    s.set(std::string("abcdefgh"));
    s.scaleTo(0.5f, 0.5f);
    // The scale halves the 80 pixels that getWidth would report, but not the size of the cache.
    ASSERT_EQ(s.getWidth(), 40);
    RecordingRender render;
    s.draw(render, 0, 0);
    // The render is scaled by prepare; a cache of the scaled size would show only half the text.
    EXPECT_EQ(count(render, "createRenderImage 80x12"), 1U) << render.logText();
    EXPECT_EQ(count(render, "drawImage img#1 (0,0)-(80,12)"), 1U) << render.logText();
}

TEST_F(VOStringTest, NothingIsDrawnWithoutFontOrText)
{
    // One render serves all three objects, so the zero counts at the end cover each of them.
    RecordingRender render;
    VOString noFont;
    noFont.set(std::string("abc"));
    noFont.draw(render, 0, 0);
    VOString noText;
    noText.setFont(font10);
    noText.draw(render, 0, 0);
    VOString empty; // a font and an empty text: size 0 × 12
    empty.setFont(font10);
    empty.set(std::string(""));
    empty.draw(render, 0, 0);
    EXPECT_EQ(count(render, "createRenderImage"), 0U);
    EXPECT_EQ(count(render, "drawImage"), 0U);
    EXPECT_EQ(render.stackDepth(), 0U);
}

TEST_F(VOStringTest, InitReadsFontValueAndWidthsTwiceAlike)
{
    // Registered before Create, because init looks the font up by name.
    const auto a = addFont("a", 10, 12);
    lumo::xml::VOFactory::add<VOString>("string");
    // w.max 0.0625 of 800 is 50, w.min 0.1 is 80; the second init measures with the widths of the first.
    const auto object = lumo::xml::VOFactory::Create(
        attributes(
            {{"class", "string"}, {"font", "a"}, {"value", "abcdefghij"}, {"w.max", "0.0625"}, {"w.min", "0.1"}}),
        nullptr);
    auto* s = dynamic_cast<VOString*>(object.get());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getFont(), a);
    EXPECT_EQ(s->getMaxWidth(), 50);
    EXPECT_EQ(s->getMinWidth(), 80);
    EXPECT_EQ(s->getDrawStr(), std::string("abc.."));
    // The minimum of 80 is above the maximum here; the cut form keeps its 50 pixels and is not
    // widened.
    EXPECT_EQ(s->getBounds().width, 50);
}

TEST_F(VOStringTest, UnknownFontNameLeavesNoFont)
{
    VOString s;
    s.setFont(font10);
    s.set(std::string("abc"));
    // A name that is not found clears the font set before instead of leaving it in place.
    s.setFonts(std::optional<std::string>("missing"));
    EXPECT_EQ(s.getFont(), nullptr);
    EXPECT_EQ(s.getBounds().width, 30); // keeps its size
}

} // namespace
