/*
 * Checks a list of shared rectangles: indexed access with its bounds, and a copy that keeps the
 * list type and shares the elements.
 */
#include "lumo/geom/RectList.h"

#include "lumo/core/Exceptions.h"

#include <gtest/gtest.h>

#include <memory>

using lumo::geom::Rectangle;
using lumo::geom::RectList;

TEST(RectList, GetRect)
{
    RectList list;
    auto glyph = std::make_shared<Rectangle>(1, 2, 3, 4);
    list.add(glyph);
    // Null is a legal element, so a null result from getRect does not mean that the index was out
    // of range; that case throws.
    list.add(nullptr);
    EXPECT_EQ(list.getRect(0), glyph);
    EXPECT_EQ(list.getRect(1), nullptr);
    EXPECT_THROW(list.getRect(2), lumo::core::IndexOutOfBoundsException);
    EXPECT_THROW(list.getRect(-1), lumo::core::IndexOutOfBoundsException);
}

TEST(RectList, CopyIsARectListSharingTheRectangles)
{
    RectList list;
    list.add(std::make_shared<Rectangle>(1, 2, 3, 4));
    const auto copy = std::dynamic_pointer_cast<RectList>(list.copy());
    ASSERT_NE(copy, nullptr);
    // Shared pointers compare by address, so this proves that the rectangle itself was not
    // duplicated.
    EXPECT_EQ(copy->getRect(0), list.getRect(0));
    // Elements compare by value.
    EXPECT_EQ(list.indexOf(std::make_shared<Rectangle>(1, 2, 3, 4)), 0);
}
