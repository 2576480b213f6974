/*
 * Paints the loading screen into an image in memory and reads single pixels back. One test calls
 * paint itself at three progress values on the same image; the other lets the screen's own thread
 * draw. There the pixel is read only after stop, when nothing else touches the image.
 */
#include "lumo/se/screen/Loading.h"

#include "lumo/core/Render.h"
#include "lumo/engine/FontManager.h"
#include "lumo/se/core/RenderImage.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace lumo::se::screen {
namespace {

// Opaque colours as the signed values getRGB returns, so the comparisons include alpha; WHITE is
// -1.
constexpr std::int32_t BLACK = static_cast<std::int32_t>(0xFF000000);
constexpr std::int32_t WHITE = static_cast<std::int32_t>(0xFFFFFFFF);

struct PixelCase {
    const char* where;
    std::int32_t x;
    std::int32_t y;
    std::int32_t expected;
};

// 200 × 100 without a font: the outline spans columns 50 to 150 and rows 70 to 80; at progress 0.5 the bar
// fills columns 50 to 99 of rows 70 to 79.
const PixelCase halfCases[] = {
    {"background", 0, 0, BLACK},
    {"filled part", 60, 75, WHITE},
    {"last filled column", 99, 75, WHITE},
    {"first empty column", 100, 75, BLACK},
    {"outline top", 120, 70, WHITE},
    {"outline bottom", 120, 80, WHITE},
    {"outline right", 150, 75, WHITE},
    {"right of the outline", 151, 75, BLACK},
    {"left of the outline", 49, 75, BLACK},
    {"below the outline", 120, 81, BLACK},
};

TEST(LoadingScreen, BarFollowsTheProgress)
{
    // The rows and columns in halfCases hold without a font, so an existing font manager ends the
    // test here.
    ASSERT_EQ(engine::FontManager::getInstance(), nullptr);
    auto target = se::core::RenderImage::CreateImage(200, 100);
    const auto g = target->getRender();
    g->setColor(static_cast<std::int32_t>(0xFF336699)); // what was there before is painted over
    g->fillRect(0, 0, 200, 100);
    Loading loading(*g, 200, 100);

    // The bar starts at column 50 and is 100 wide: 50 + 0.5 × 100 = 100 is the first column left
    // empty.
    loading.setProgress(0.5F);
    loading.paint();
    for (const auto& c : halfCases)
        EXPECT_EQ(target->getRGB(c.x, c.y), c.expected) << c.where;

    // Painted over the half-filled picture: column 51 was white and must turn black again.
    loading.setProgress(0.0F);
    loading.paint();
    EXPECT_EQ(target->getRGB(50, 75), WHITE) << "the outline's left edge";
    EXPECT_EQ(target->getRGB(51, 75), BLACK) << "nothing filled";

    loading.setProgress(1.0F);
    loading.paint();
    // Column 149 is the last before the outline's right edge at 150, which is white at any
    // progress.
    EXPECT_EQ(target->getRGB(149, 75), WHITE) << "filled to the outline";
}

TEST(LoadingScreenThreads, DrawsWhileStarted)
{
    auto target = se::core::RenderImage::CreateImage(40, 40);
    const auto g = target->getRender();
    Loading loading(*g, 40, 40);
    loading.start();
    EXPECT_TRUE(loading.started());
    loading.stop(); // waits for the drawing thread
    EXPECT_FALSE(loading.started());
    EXPECT_EQ(target->getRGB(0, 0), BLACK) << "the first picture is drawn before the thread looks again";
}

} // namespace
} // namespace lumo::se::screen
