/*
 * Checks how fractions of the screen become whole pixels, and that the size lives in the single
 * ScreenManager instance behind the static functions. The fixture resets that instance around each
 * test, so a test starts at 0 by 0 and leaves no size behind.
 */
#include "lumo/engine/ScreenManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using lumo::engine::ScreenManager;

namespace {

class ScreenManagerSize : public ::testing::Test {
protected:
    void SetUp() override { ScreenManager::Reset(); }
    void TearDown() override { ScreenManager::Reset(); }
};

TEST_F(ScreenManagerSize, EverythingIsZeroBeforeSizeIsSet)
{
    EXPECT_EQ(ScreenManager::getScreenWidth(), 0);
    EXPECT_EQ(ScreenManager::getScreenHeight(), 0);
    EXPECT_EQ(ScreenManager::screenX(0.5f), 0);
    EXPECT_EQ(ScreenManager::screenY(1.0f), 0);
}

struct ScreenCase {
    float f;
    std::int32_t x;
    std::int32_t y;
    const char* why;
};

// Width 800, height 600.
const ScreenCase screenCases[] = {
    {0.5f, 400, 300, "exact"},
    {0.99999f, 799, 599, "truncated, not rounded"},
    {-0.001f, 0, 0, "toward zero: -0.8 gives 0"},
    {-0.5f, -400, -300, "negative fractions stay negative"},
    {1.0f, 800, 600, "the whole size"},
    {std::nanf(""), 0, 0, "NaN gives 0"},
    {std::numeric_limits<float>::infinity(), std::numeric_limits<std::int32_t>::max(),
     std::numeric_limits<std::int32_t>::max(), "saturates"},
};

TEST_F(ScreenManagerSize, FractionsTruncateTowardZero)
{
    ScreenManager::setScreenSize(800, 600);
    EXPECT_EQ(ScreenManager::getScreenWidth(), 800);
    EXPECT_EQ(ScreenManager::getScreenHeight(), 600);
    // For 0.99999 the products are about 799.99 and 599.99, which give 799 and 599. Casting NaN or
    // infinity straight to an integer is undefined in C++, so those rows pin down results that a
    // bare cast would not guarantee.
    for (const auto& c : screenCases) {
        EXPECT_EQ(ScreenManager::screenX(c.f), c.x) << c.why;
        EXPECT_EQ(ScreenManager::screenY(c.f), c.y) << c.why;
    }
}

TEST_F(ScreenManagerSize, SizeBelongsToTheOneInstance)
{
    const auto manager = ScreenManager::getInstance();
    ScreenManager::setScreenSize(1024, 768);
    EXPECT_EQ(ScreenManager::getInstance(), manager);

    ScreenManager::Reset();
    // The local manager keeps the old instance alive, so the new one cannot reuse its address and
    // compare equal by accident.
    EXPECT_NE(ScreenManager::getInstance(), manager);
    EXPECT_EQ(ScreenManager::getScreenWidth(), 0) << "a new instance starts at 0";
}

} // namespace
