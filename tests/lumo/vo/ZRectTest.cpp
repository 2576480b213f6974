/*
 * Pins down the arithmetic of points with a depth and of boxes with an alignment: how attributes
 * become pixels, how edges and centres follow from position, size and offset, and how 32-bit
 * values wrap. The attribute tests depend on a logical screen size that is shared static state, so
 * their fixture sets it before each test and resets it afterwards; the geometry and point tests
 * work on given pixels. Many expected values rest on one rounding rule: add 0.5, then cut toward
 * zero, which treats negative values differently from rounding down.
 */
#include "lumo/vo/ZRect.h"
#include "lumo/core/Exceptions.h"
#include "lumo/engine/DataRes.h"
#include "lumo/engine/ScreenManager.h"
#include "lumo/test/AttributeList.h"
#include "lumo/xml/Attributes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <utility>

namespace {

using namespace lumo;
using engine::ScreenManager;
using vo::ZPoint;
using vo::ZRect;

using Pairs = test::AttributePairs;
using test::attributes;

// Screen units are measured against the logical screen, 800 × 600 here.
class ZRectUnits : public testing::Test {
protected:
    void SetUp() override { ScreenManager::setScreenSize(800, 600); }
    // The screen size is static, so without the reset it would carry over into later tests in the
    // same program.
    void TearDown() override { ScreenManager::Reset(); }
};

// One set of attributes applied to a default box, with the position, depth and size it must end up
// with; the text is printed when a check fails.
struct PlacementCase {
    Pairs attributes;
    std::int32_t x, y, z, w, h;
    const char* why;
};

// A position fraction is multiplied by the screen extent less 1, a size fraction by the full
// extent. So "x" 1 gives 799 + 0.5, cut to 799, and "w" 1 gives 800 + 0.5, cut to 800. For "x"
// 0.1020025 the sum is about 81.9999975, which single precision rounds up to 82 before the cut. Of
// the wide integers, 4294967297 is 2^32 + 1 and keeps 1.
const PlacementCase placementCases[] = {
    {{}, 0, 0, 0, 0, 0, "nothing given"},
    {{{"x", "1"}, {"y", "1"}}, 799, 599, 0, 0, 0, "a position fraction of 1 is the last pixel"},
    {{{"w", "1"}, {"h", "1"}}, 0, 0, 0, 800, 600, "a size fraction of 1 is the whole screen"},
    {{{"x", "0.5"}}, 400, 0, 0, 0, 0, "399.5 + 0.5"},
    {{{"x", "-0.0125"}}, -9, 0, 0, 0, 0, "-9.9875 + 0.5 goes toward zero"},
    {{{"x", "0.1020025"}}, 82, 0, 0, 0, 0, "single precision: 81 in double"},
    {{{"w", "0.000625"}}, 0, 0, 0, 1, 0, "single precision: 0 in double"},
    {{{"x", "0.5"}, {"ax", "7"}, {"y", "0.5"}, {"ay", "-3"}}, 7, -3, 0, 0, 0, "pixels win over fractions"},
    {{{"w", "0.5"}, {"aw", "50"}, {"h", "0.5"}, {"ah", "60"}}, 0, 0, 0, 50, 60, "pixel sizes win too"},
    {{{"z", "-4"}}, 0, 0, -4, 0, 0, "depth"},
    {{{"z", "4294967297"}, {"ax", "0x100000002"}}, 2, 0, 1, 0, 0, "integers narrowed to their low 32 bits"},
};

TEST_F(ZRectUnits, PlacesAndSizesFromAttributes)
{
    for (const auto& c : placementCases) {
        // A new box per case, since absent attributes keep old values and would let one case leak
        // into the next.
        ZRect r;
        r.init(attributes(c.attributes), nullptr);
        EXPECT_EQ(r.x, c.x) << c.why;
        EXPECT_EQ(r.y, c.y) << c.why;
        EXPECT_EQ(r.z, c.z) << c.why;
        EXPECT_EQ(r.getWidth(), c.w) << c.why;
        EXPECT_EQ(r.getHeight(), c.h) << c.why;
    }
}

TEST_F(ZRectUnits, AbsentAttributesKeepTheCurrentValues)
{
    // Five different values make it visible if a field is reset or written in place of another.
    ZRect r(5, 6, 7, 8, 9);
    r.setAlign(0.5f, 0.25f);
    r.init(attributes({{"ax", "11"}}), nullptr);
    EXPECT_EQ(r.toString(), "lumo::vo::ZRect[x=11,y=6,z=7,w=8,h=9]");
    EXPECT_EQ(r.getAlign().x, 0.5f);
    EXPECT_EQ(r.getAlign().y, 0.25f);
}

// "NaN" is a number: a fraction that reads as one places the box at pixel 0 rather than leaving it where it was.
TEST_F(ZRectUnits, NotANumberIsGivenNotAbsent)
{
    struct Case {
        const char* name;
        std::int32_t x, y, w, h;
    };
    // Each row changes one field to 0 and keeps the other three. Converting NaN to an integer is
    // undefined in C++, so the 0 has to be produced deliberately.
    const Case cases[] = {{"x", 0, 6, 8, 9}, {"y", 5, 0, 8, 9}, {"w", 5, 6, 0, 9}, {"h", 5, 6, 8, 0}};
    for (const auto& c : cases) {
        ZRect r(5, 6, 7, 8, 9);
        r.init(attributes({{c.name, "NaN"}}), nullptr);
        EXPECT_EQ(r.x, c.x) << c.name;
        EXPECT_EQ(r.y, c.y) << c.name;
        EXPECT_EQ(r.getWidth(), c.w) << c.name;
        EXPECT_EQ(r.getHeight(), c.h) << c.name;
    }
}

TEST_F(ZRectUnits, DottedAlignmentNamesWin)
{
    ZRect r(0, 0, 0, 100, 100);
    // Both spellings are given for x, and the dotted 0.75 beats 0.25; for y the plain name stands
    // alone and is still read.
    r.init(
        attributes({{"alignx", "0.25"}, {"align.x", "0.75"}, {"aligny", "0.5"}, {"align.ax", "3"}, {"align.ay", "-2"}}),
        nullptr);
    EXPECT_EQ(r.getAlign().x, 0.75f);
    EXPECT_EQ(r.getAlign().y, 0.5f);
    // The pixel offset is added to the share of the size taken off: 3 - 0.75 × 100 = -72 across,
    // and -2 - 0.5 × 100 = -52 down.
    EXPECT_EQ(r.getAlignDX(), 3 - 75);
    EXPECT_EQ(r.getAlignDY(), -2 - 50);
}

TEST_F(ZRectUnits, MalformedNumberEndsInitAfterEarlierSteps)
{
    ZRect r;
    EXPECT_THROW(r.init(attributes({{"x", "0.5"}, {"z", "deep"}}), nullptr), core::NumberFormatException);
    // "x" is applied before "z" is parsed, and the failure does not undo it; a caller that catches
    // the exception holds a partly updated box.
    EXPECT_EQ(r.x, 400);
    EXPECT_THROW(r.init(nullptr, nullptr), core::NullPointerException);
}

TEST_F(ZRectUnits, PointFromReferenceDefinition)
{
    auto resources = std::make_shared<engine::DataRes>();
    // The fraction 1 gives the last pixel, 799, and "ay" is taken as pixels; "z" is absent and
    // stays 0.
    resources->setRefData("spot", attributes({{"x", "1"}, {"ay", "12"}}));
    const ZPoint p("spot", resources);
    EXPECT_EQ(p.toString(), "lumo::vo::ZPoint[x=799,y=12,z=0]");
    EXPECT_THROW(ZPoint("spot", nullptr), core::NullPointerException);
}

// --- geometry ---

TEST(ZRectGeometry, AlignmentOffsetsFromTheSize)
{
    // x and y are the anchor, not the corner: the left edge is 400 - 50 = 350 and the right edge
    // 350 + 100 = 450.
    ZRect r(400, 300, 0, 100, 50);
    r.setAlign(0.5f, 0.5f);
    EXPECT_EQ(r.getAlignDX(), -50);
    EXPECT_EQ(r.getAlignDY(), -25);
    EXPECT_EQ(r.getLeft(), 350);
    EXPECT_EQ(r.getTop(), 275);
    EXPECT_EQ(r.getRight(), 450);
    EXPECT_EQ(r.getBottom(), 325);
    const geom::Rectangle& rect = r.getRect();
    EXPECT_EQ(rect.toString(), geom::Rectangle(350, 275, 100, 50).toString());

    r.setAlign(0.333f, -0.333f); // 33.3 and -16.65 truncate toward zero
    EXPECT_EQ(r.getAlignDX(), -33);
    EXPECT_EQ(r.getAlignDY(), 16);
}

TEST(ZRectGeometry, ContentOffsetMovesEdgesAndRect)
{
    // The x and y of the bounds shift the content against the position: left is 10 + 2 = 12, top
    // 20 - 3 = 17, and right and bottom add the size to those.
    ZRect r(10, 20, 0, 30, 40);
    r.getBounds().x = 2;
    r.getBounds().y = -3;
    EXPECT_EQ(r.getTopLeft().toString(), "lumo::vo::ZPoint[x=12,y=17,z=0]");
    EXPECT_EQ(r.getBottomRight().toString(), "lumo::vo::ZPoint[x=42,y=57,z=0]");
    EXPECT_EQ(r.getRect().toString(), geom::Rectangle(12, 17, 30, 40).toString());
    // This overload fills the caller's rectangle and returns that same object. It holds the bare
    // offset 2,-3, without the position.
    geom::Rectangle copy;
    EXPECT_EQ(&r.getBounds(copy), &copy);
    EXPECT_EQ(copy.toString(), geom::Rectangle(2, -3, 30, 40).toString());
}

TEST(ZRectGeometry, CenterTruncatesTowardZero)
{
    // The edges -3 and 0 have their middle at -1.5, which becomes -1; rounding down would give -2.
    // The depth passes through unchanged.
    ZRect r(-3, 0, 4, 3, 3);
    const ZPoint& c = r.getCenter();
    EXPECT_EQ(c.x, -1);
    EXPECT_EQ(c.y, 1);
    EXPECT_EQ(c.z, 4);

    // The sum of the edges does not fit 32 bits; the centre does.
    ZRect far(std::numeric_limits<std::int32_t>::max() - 10, 0, 0, 10, 0);
    // The right edge is exactly the largest 32-bit value, so adding the left edge to it needs a
    // wider type, or halving the width instead.
    EXPECT_EQ(far.getCenter().x, std::numeric_limits<std::int32_t>::max() - 5);
}

TEST(ZRectGeometry, PixelAtFraction)
{
    // Fractions run over the full width, unlike screen positions: 1 gives 100 + 11 = 111, one past
    // the last pixel of the box.
    ZRect r(100, 50, 0, 11, 20);
    EXPECT_EQ(r.xAt(0.0f), 100);
    EXPECT_EQ(r.xAt(0.5f), 106); // 5.5 + 0.5
    EXPECT_EQ(r.xAt(1.0f), 111);
    EXPECT_EQ(r.yAt(-0.5f), 41); // -10 + 0.5 toward zero
}

struct NormalizeCase {
    float align;
    std::int32_t expected;
    const char* why;
};

// What is taken off is the part of the alignment outside [0, 1], times the size: 1.5 gives -(0.5 ×
// 100) = -50, and -0.25 gives +25. NaN is neither below 0 nor above 1, so nothing is moved.
const NormalizeCase normalizeCases[] = {
    {0.0f, 0, "inside [0, 1]"},
    {1.0f, 0, "inside [0, 1]"},
    {1.5f, -50, "half a width beyond the right"},
    {-0.25f, 25, "a quarter beyond the left"},
    {-0.0f, 0, "a negative zero counts as 0"},
    {std::nanf(""), 0, "NaN stays put"},
};

TEST(ZRectGeometry, NormalizePosTakesOffAlignmentOutsideTheBox)
{
    for (const auto& c : normalizeCases) {
        ZRect r(0, 0, 0, 100, 100);
        // The vertical alignment stays inside the box in every case, so y must keep its 7.
        r.setAlign(c.align, 0.5f);
        geom::Point p(0, 7);
        r.normalizePos(p);
        EXPECT_EQ(p.x, c.expected) << c.why;
        EXPECT_EQ(p.y, 7) << c.why;
    }
}

// The getters return references to objects reused between calls, so a caller that needs an earlier
// result after the next call has to copy it.
TEST(ZRectGeometry, HoldersAreReusedAndOverwritten)
{
    ZRect r(1, 2, 3, 4, 5);
    geom::Rectangle& first = r.getRect();
    r.move(10, 20, 3);
    geom::Rectangle& second = r.getRect();
    EXPECT_EQ(&first, &second);
    // Read through the reference taken before the move, yet it shows the new position.
    EXPECT_EQ(first.x, 10);
    EXPECT_EQ(&r.getSize(), &r.getSize());
    EXPECT_EQ(&r.getCenter(), &r.getCenter());
    EXPECT_EQ(&r.getTopLeft(), &r.getTopLeft());
    EXPECT_EQ(&r.getBottomRight(), &r.getBottomRight());
}

TEST(ZRectGeometry, SetCopiesPositionAndSize)
{
    ZRect a(1, 2, 3, 4, 5);
    ZRect b(a);
    EXPECT_EQ(b.toString(), "lumo::vo::ZRect[x=1,y=2,z=3,w=4,h=5]");
    ZRect c;
    c.set(a);
    EXPECT_EQ(c.toString(), b.toString());
}

// --- ZPoint ---

TEST(ZPointOrder, CompareToIsTheWrappingDepthDifference)
{
    // The difference is 2^31, one more than fits, and wraps to the smallest value. Depths further
    // apart than 2^31 - 1 therefore compare in reverse, and sorting relies on them being closer.
    const ZPoint top(0, 0, std::numeric_limits<std::int32_t>::max());
    const ZPoint below(0, 0, -1);
    EXPECT_LT(top.compareTo(below), 0); // wraps: the order is the sign of the 32-bit difference
    // x and y differ here; depth alone decides.
    EXPECT_EQ(below.compareTo(ZPoint(5, 5, -1)), 0);
    EXPECT_GT(ZPoint(0, 0, 2).compareTo(ZPoint(0, 0, 1)), 0);

    // Comparable but not a point, so there is no depth to compare and the call must throw rather
    // than return a number.
    struct Other : util::Comparable {
        std::int32_t compareTo(const Comparable&) const override { return 0; }
    };
    EXPECT_THROW(static_cast<void>(top.compareTo(Other())), core::ClassCastException);
}

TEST(ZPointArithmetic, TranslatedAndSubstitutedLeaveThePointAlone)
{
    const ZPoint p(10, 20, 30);
    EXPECT_EQ(p.substituted(1, 2, 3).toString(), "lumo::vo::ZPoint[x=9,y=18,z=27]");
    EXPECT_EQ(p.translated(ZPoint(1, 2, 3)).toString(), "lumo::vo::ZPoint[x=11,y=22,z=33]");
    EXPECT_EQ(p.toString(), "lumo::vo::ZPoint[x=10,y=20,z=30]");

    ZPoint q(p);
    // Subtracting the smallest value equals adding it in wrapping arithmetic, since its negation
    // is itself; hence the form of the expected x below.
    q.substitute(ZPoint(std::numeric_limits<std::int32_t>::min(), 0, 1));
    EXPECT_EQ(q.x, 10 + std::numeric_limits<std::int32_t>::min()); // wraps
    EXPECT_EQ(q.z, 29);
    // A flat point carries no depth, so z keeps the 29 left by the subtraction.
    q.move(geom::Point(1, 2));
    EXPECT_EQ(q.toString(), "lumo::vo::ZPoint[x=1,y=2,z=29]");
    q.incZ(std::numeric_limits<std::int32_t>::max());
    // 29 + (2^31 - 1) is 2^31 + 28, which wraps to the smallest value plus 28.
    EXPECT_EQ(q.z, std::numeric_limits<std::int32_t>::min() + 28);
}

} // namespace
