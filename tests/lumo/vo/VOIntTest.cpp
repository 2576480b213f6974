/*
 * Checks the object that shows an integer as text, and the timer that counts such a number along
 * with an animator. Setting a value produces the decimal text and its measured width, and drawing
 * goes through a font that records the texts it is asked for. The timer gets its number from the
 * animator's progress between min and max, cut to a whole number. Objects come either straight
 * from a constructor or from the factory, which covers reading the settings.
 */
#include "lumo/vo/VOInt.h"

#include "TextFixture.h"
#include "lumo/core/Exceptions.h"
#include "lumo/core/TimerAnimator.h"
#include "lumo/test/RecordingRender.h"
#include "lumo/vo/VOIntTimer.h"
#include "lumo/xml/VOFactory.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

using lumo::test::attributes;
using lumo::test::FixedFont;
using lumo::test::RecordingRender;
using lumo::vo::VOInt;
using lumo::vo::VOIntTimer;

namespace {

class VOIntTest : public lumo::test::text::TextFixture {
protected:
    // Each character is 10 wide, so a text's width is ten times its length: "-42" measures 30.
    std::shared_ptr<FixedFont> font = std::make_shared<FixedFont>(10, 12);
};

struct NumberCase {
    std::int32_t value;
    const char* text;
};

constexpr NumberCase numberCases[] = {
    {-42, "-42"},
    {0, "0"},
    {7, "7"},
    {999999999, "999999999"},
    {-99999999, "-99999999"},
    // beyond what ten characters hold: every 32-bit value is shown whole
    {1000000000, "1000000000"},
    {std::numeric_limits<std::int32_t>::min(), "-2147483648"},
    {std::numeric_limits<std::int32_t>::max(), "2147483647"},
};

TEST_F(VOIntTest, ShowsTheDecimalText)
{
    for (const auto& c : numberCases) {
        VOInt n;
        n.setFont(font);
        n.set(c.value);
        EXPECT_EQ(n.getInt(), c.value);
        EXPECT_EQ(n.getString(), std::string(c.text));
        const auto length = static_cast<std::int32_t>(std::string(c.text).size());
        EXPECT_EQ(n.getBounds().width, 10 * length) << c.text;
        RecordingRender render;
        n.draw(render, 0, 0);
        ASSERT_EQ(font->draws().size(), 1U) << c.text;
        EXPECT_EQ(font->draws()[0].text, c.text);
        // The font is shared by all the cases, so its record is emptied for the next count to be 1
        // again.
        font->clearDraws();
    }
}

TEST_F(VOIntTest, SameValueTwiceMeasuresAndRedrawsOnce)
{
    VOInt n;
    n.setFont(font);
    RecordingRender render;
    n.draw(render, 0, 0); // nothing before the first set
    EXPECT_TRUE(render.log().empty());

    n.set(7);
    n.draw(render, 0, 0);
    n.set(7);
    n.draw(render, 0, 0);
    // The second draw of the same value does not ask the font again; a changed value does, as the
    // count of 2 below shows.
    EXPECT_EQ(font->draws().size(), 1U);
    // inc returns the new value, 7 + 5 = 12, and not the one before.
    EXPECT_EQ(n.inc(5), 12);
    n.draw(render, 0, 0);
    EXPECT_EQ(font->draws().size(), 2U);
    EXPECT_EQ(font->draws().back().text, "12");
}

TEST_F(VOIntTest, TextValuesAreParsed)
{
    VOInt n;
    n.set(std::optional<std::string>("-15"));
    EXPECT_EQ(n.getInt(), -15);
    // An absent text counts as 0, but text with anything left over after the digits, such as
    // "12a", throws.
    n.set(std::optional<std::string>());
    EXPECT_EQ(n.getInt(), 0);
    EXPECT_THROW(n.set(std::optional<std::string>("12a")), lumo::core::NumberFormatException);
}

TEST_F(VOIntTest, InitReadsValueAndAMissingValueGivesZero)
{
    addFont("f", 10, 12);
    lumo::xml::VOFactory::add<VOInt>("int");
    const auto made =
        lumo::xml::VOFactory::Create(attributes({{"class", "int"}, {"font", "f"}, {"value", "250"}}), nullptr);
    auto* n = dynamic_cast<VOInt*>(made.get());
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->getInt(), 250);
    // Three digits at 10 each give 30, so the named font was in use when the value was measured.
    EXPECT_EQ(n->getBounds().width, 30);

    // Init sets 0 when no value is given, so the object has a text; one that was just constructed
    // draws nothing until its first set.
    const auto zero = lumo::xml::VOFactory::Create(attributes({{"class", "int"}}), nullptr);
    EXPECT_EQ(dynamic_cast<VOInt&>(*zero).getString(), std::string("0"));
}

TEST_F(VOIntTest, TimerCountsWithItsAnimator)
{
    struct Case {
        const char* min;
        const char* max;
        std::vector<std::pair<std::int64_t, std::int32_t>> steps; // ms advanced, value shown
    };
    // The steps add up to 1000 ms, the animator's whole length. The second case counts down: half
    // way from 10 to 0 is 5.
    const Case cases[] = {
        {"0", "100", {{0, 0}, {500, 50}, {499, 99}, {1, 100}}},
        {"10", "0", {{0, 10}, {500, 5}, {500, 0}}},
    };
    lumo::xml::VOFactory::add<VOIntTimer>("timer");
    for (const auto& c : cases) {
        const auto made =
            lumo::xml::VOFactory::Create(attributes({{"class", "timer"}, {"min", c.min}, {"max", c.max}}), nullptr);
        const auto timer = std::dynamic_pointer_cast<VOIntTimer>(made);
        ASSERT_NE(timer, nullptr);
        EXPECT_TRUE(timer->autokill());
        lumo::core::TimerAnimator animator(1000, {timer});
        for (const auto& [dt, shown] : c.steps) {
            animator.update(dt);
            EXPECT_EQ(timer->getInt(), shown) << c.min << ".." << c.max << " after +" << dt;
        }
        // One more millisecond takes the animator past its end, which must finish the timer as
        // well.
        animator.update(1);
        EXPECT_TRUE(timer->finished());
    }
}

// 0.999 of 100 is 99.9 and shows 99; towards -100 it is -99.9 and shows -99, where rounding down
// would give -100.
TEST_F(VOIntTest, TimerTruncatesTowardZero)
{
    VOIntTimer timer;
    timer.setRange(0.0f, 100.0f);
    timer.animate(0.999f);
    EXPECT_EQ(timer.getInt(), 99);
    timer.setRange(0.0f, -100.0f);
    timer.animate(0.999f);
    EXPECT_EQ(timer.getInt(), -99);
    // The span is 4000000000, above the 32-bit limit of 2147483647, so the difference must not be
    // formed as a 32-bit integer. Both ends are exact as floats, which is why the result can be
    // compared exactly.
    timer.setRange(-2.0e9f, 2.0e9f); // the span does not fit 32 bits
    timer.animate(1.0f);
    EXPECT_EQ(timer.getInt(), 2000000000);
}

} // namespace
