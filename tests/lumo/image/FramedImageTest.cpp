/*
 * Checks how one image is cut into a grid of frames and how single frames, stretched rows, columns
 * and rectangles are drawn from it. Tests build a FramedImage straight from an in-memory image or
 * from attributes, draw into a recording render, and compare its text log with lines put together
 * by piece() and at(). Requests that are wrong but must not stop drawing are checked through the
 * captured log. Both logs grow during a test, so expected lines cover each draw since the start or
 * the last clearLog().
 */
#include "lumo/image/FramedImage.h"

#include "lumo/core/Exceptions.h"
#include "lumo/engine/DataRes.h"
#include "lumo/test/InstalledSource.h"
#include "lumo/test/LogCapture.h"
#include "lumo/test/MemoryImage.h"
#include "lumo/test/RecordingRender.h"
#include "lumo/xml/Attributes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

using lumo::engine::DataRes;
using lumo::image::FramedImage;
using lumo::test::InstalledSource;
using lumo::test::LogCapture;
using lumo::test::MemoryImage;
using lumo::test::RecordingRender;
using lumo::xml::Attributes;
using Lines = std::vector<std::string>;

namespace {

// Entries are set in the map's name order, not in the order a test writes them, so no expectation
// may depend on attribute order.
std::shared_ptr<Attributes> attributesOf(const std::map<std::string, std::string>& values)
{
    auto attributes = std::make_shared<Attributes>();
    for (const auto& [name, value] : values)
        attributes->set(name, value);
    return attributes;
}

// "img" whose frames are w × h on a cols × rows grid.
std::shared_ptr<MemoryImage> grid(std::int32_t w, std::int32_t h, std::int32_t cols, std::int32_t rows)
{
    // Multiplying up from the frame size makes the later division exact: 4 columns of 64 give 256
    // pixels with no remainder.
    return MemoryImage::create(w * cols, h * rows, "img");
}

// Corners stay in the order they were drawn, destination first, then source. They are not sorted,
// so a mirrored piece shows up as dx1 > dx2 or dy1 > dy2. The text must match the render's log
// character for character.
std::string piece(int dx1, int dy1, int dx2, int dy2, int sx1, int sy1, int sx2, int sy2)
{
    return "drawImage img (" + std::to_string(dx1) + "," + std::to_string(dy1) + ")-(" + std::to_string(dx2) + "," +
           std::to_string(dy2) + ") <- (" + std::to_string(sx1) + "," + std::to_string(sy1) + ")-(" +
           std::to_string(sx2) + "," + std::to_string(sy2) + ")";
}

// An unflipped piece: w × h at (dx, dy) from (sx, sy).
std::string at(int dx, int dy, int sx, int sy, int w, int h)
{
    return piece(dx, dy, dx + w, dy + h, sx, sy, sx + w, sy + h);
}

// Frame sets made from attributes find their images through a context over an in-memory source.
class FramedImageTest : public ::testing::Test {
protected:
    InstalledSource source;
    std::shared_ptr<DataRes> res = std::make_shared<DataRes>();
    RecordingRender render;
    LogCapture log;

    // The size divides evenly for the grids used here: 4 × 2 gives 64 × 32 frames, 8 × 2 gives 32
    // × 32. The label "img" is the one piece() expects.
    void SetUp() override { source->addImage("strip.png", MemoryImage::create(256, 64, "img")); }

    // The constructor parses the attributes and looks up "src" through res, so a malformed number
    // is thrown from here.
    std::shared_ptr<FramedImage> made(const std::map<std::string, std::string>& values)
    {
        return std::make_shared<FramedImage>(attributesOf(values), res);
    }
};

TEST_F(FramedImageTest, GridCutsEqualFramesRowMajor)
{
    FramedImage image(grid(64, 32, 4, 2), 4, 2);
    EXPECT_EQ(image.getWidth(), 64);
    EXPECT_EQ(image.getHeight(), 32);
    EXPECT_EQ(image.getCount(), 8);
    // Frame 5 on four columns is column 1, row 1 (5 % 4 and 5 / 4), hence source (64,32). The next
    // call names column 3, row 1 directly.
    image.draw(render, 0, 0, 5);
    image.draw(render, 1, 2, 3, 1);
    EXPECT_EQ(render.log(), (Lines{at(0, 0, 64, 32, 64, 32), at(1, 2, 192, 32, 64, 32)}));
}

TEST_F(FramedImageTest, GridDropsTheRemainder)
{
    // Integer division: 100 / 3 = 33 and 50 / 4 = 12, leaving one column and two rows of pixels in
    // no frame.
    FramedImage image(MemoryImage::create(100, 50, "img"), 3, 4);
    EXPECT_EQ(image.getWidth(), 33);
    EXPECT_EQ(image.getHeight(), 12);
}

TEST_F(FramedImageTest, AttributesSetCountMapAndFlips)
{
    // An explicit count replaces the grid's 4 × 2 = 8 frames but leaves the frame size alone.
    auto counted = made({{"src", "strip.png"}, {"cols", "4"}, {"rows", "2"}, {"frames.count", "6"}});
    EXPECT_EQ(counted->getCount(), 6);
    EXPECT_EQ(counted->getSize().width, 64);

    // A frame list sets the count to its own length, and its numbers may be hexadecimal: "0x1"
    // reads as 1.
    auto mapped = made({{"src", "strip.png"}, {"cols", "4"}, {"rows", "2"}, {"frames", "7 0x1 3"}});
    EXPECT_EQ(mapped->getCount(), 3);
    EXPECT_EQ(mapped->mapFrame(0), 7);
    EXPECT_EQ(mapped->mapFrame(1), 1);
    EXPECT_EQ(mapped->mapFrame(2), 3);

    // The flip swaps the destination's x corners: a 64-wide frame at 10 runs from 74 back to 10,
    // while the source corners stay put.
    auto flipped = made({{"src", "strip.png"}, {"cols", "4"}, {"rows", "2"}, {"flip.x", "true"}});
    flipped->draw(render, 10, 0, 0);
    EXPECT_EQ(render.log(), (Lines{piece(74, 0, 10, 32, 0, 0, 64, 32)}));
}

TEST_F(FramedImageTest, MalformedNumbersFailTheInit)
{
    // One bad value at a time, beside a valid image. Two spaces in the frame list are an error
    // too, not a single separator.
    for (const auto& [name, value] : std::map<std::string, std::string>{
             {"cols", "four"}, {"rows", "2.5"}, {"frames.count", ""}, {"frames", "1  2"}}) {
        EXPECT_THROW(made({{"src", "strip.png"}, {name, value}}), lumo::core::NumberFormatException)
            << name << "=" << value;
    }
}

TEST_F(FramedImageTest, ProgressPicksFrameTruncating)
{
    // The frame is progress × 8 cut toward zero: 0.99 gives 7.92, so 7, and -0.1 gives -0.8, so 0
    // where rounding down would give -1. Results past the end, and NaN, become the last frame 7.
    // There is no matching lower limit: negative infinity comes out as the smallest int.
    FramedImage image(grid(8, 8, 8, 1), 8, 1);
    const struct {
        float progress;
        std::int32_t frame;
    } cases[] = {
        {0.5f, 4},          {0.99f, 7},
        {1.0f, 7},          {2.0f, 7},
        {-0.1f, 0},         {0.0f, 0},
        {std::nanf(""), 7}, {-std::numeric_limits<float>::infinity(), std::numeric_limits<std::int32_t>::min()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(image.getFrame(c.progress), c.frame) << c.progress;
}

TEST_F(FramedImageTest, FrameOutsideGridIsLoggedAndStillUsed)
{
    // Column 3 of a two-column grid is reported, yet the index is still worked out as 0 × 2 + 3 =
    // 3. The draw likewise takes its source from x = 2 × 10, past the image's right edge. The two
    // calls word their messages differently.
    FramedImage image(grid(10, 10, 2, 2), 2, 2);
    EXPECT_EQ(image.getFrame(3, 0), 3);
    image.draw(render, 0, 0, 2, 1);
    EXPECT_EQ(log.lines(), (Lines{"[E] : FramedImage : RuntimeException : Invalid frame requested : (3,0) of (2,2)",
                                  "[E] : FramedImage : RuntimeException : Invalid frame requested : 2:1 of 2:2"}));
    EXPECT_EQ(render.log(), (Lines{at(0, 0, 20, 10, 10, 10)}));
}

TEST_F(FramedImageTest, FlipsMirrorEachPieceInPlace)
{
    // Column 1 starts at source x 32. The ends take 10 pixels each of the 50, so the middle fills
    // 30 as 12 + 12 + 6. The height of -1 stands for the full frame height.
    auto image = made({{"src", "strip.png"}, {"cols", "8"}, {"rows", "2"}, {"flip.x", "true"}, {"flip.y", "true"}});
    // 32 × 32 frames, third 10, middle 12: every piece keeps its place and its source, only its corners swap.
    image->tileRow(render, 0, 0, 50, -1, 1, 0);
    EXPECT_EQ(render.log(), (Lines{piece(10, 32, 0, 0, 32, 0, 42, 32), piece(22, 32, 10, 0, 42, 0, 54, 32),
                                   piece(34, 32, 22, 0, 42, 0, 54, 32), piece(40, 32, 34, 0, 42, 0, 48, 32),
                                   piece(50, 32, 40, 0, 54, 0, 64, 32)}));
}

TEST_F(FramedImageTest, TileRowRepeatsTheMiddleThird)
{
    // A third of 30 is 10. Width 35 leaves 15 between the ends, filled as 10 + 5 with the last
    // middle piece cropped. Width 20 has no middle. Width 5 crops the first piece itself. A height
    // below the frame's crops, and one above it, 30 against 20, is held to the frame's.
    FramedImage image(grid(30, 20, 1, 1), 1, 1);
    const struct {
        std::int32_t w;
        std::int32_t h;
        Lines pieces;
    } cases[] = {
        {35, -1, {at(0, 0, 0, 0, 10, 20), at(10, 0, 10, 0, 10, 20), at(20, 0, 10, 0, 5, 20), at(25, 0, 20, 0, 10, 20)}},
        {15, -1, {at(0, 0, 0, 0, 10, 20)}}, // between one and two end pieces: the first only
        {20, 5, {at(0, 0, 0, 0, 10, 5), at(10, 0, 20, 0, 10, 5)}},
        {5, 30, {at(0, 0, 0, 0, 5, 20)}},
        {0, -1, {}},
    };
    for (const auto& c : cases) {
        // Without this, each case would also see the pieces of the cases before it.
        render.clearLog();
        image.tileRow(render, 0, 0, c.w, c.h, 0, 0);
        EXPECT_EQ(render.log(), c.pieces) << c.w;
    }
}

TEST_F(FramedImageTest, TileColumnRepeatsTheMiddleThird)
{
    // The row's rule turned upright: 35 high is 10 + 10 + 5 + 10. Column 1 puts the source at x
    // 20, and width 8 crops each piece from the right.
    FramedImage image(grid(20, 30, 2, 1), 2, 1);
    image.tileColumn(render, 5, 0, 8, 35, 1, 0);
    EXPECT_EQ(render.log(), (Lines{at(5, 0, 20, 0, 8, 10), at(5, 10, 20, 10, 8, 10), at(5, 20, 20, 10, 8, 5),
                                   at(5, 25, 20, 20, 8, 10)}));
}

TEST_F(FramedImageTest, TileRow3x1DrawsThreeConsecutiveFrames)
{
    // Here an end is a whole frame rather than a third: frame 0, then frame 1 as 10 + 5, then
    // frame 2.
    FramedImage image(grid(10, 10, 3, 1), 3, 1);
    image.tileRow3x1(render, 0, 0, 35, 8, 0);
    EXPECT_EQ(render.log(),
              (Lines{at(0, 0, 0, 0, 10, 8), at(10, 0, 10, 0, 10, 8), at(20, 0, 10, 0, 5, 8), at(25, 0, 20, 0, 10, 8)}));
}

// Each logical frame is mapped once: a map that is not the identity must not be applied to its own output.
TEST_F(FramedImageTest, TileRow3x1MapsEachFrameOnce)
{
    FramedImage image(grid(10, 10, 9, 1), 9, 1);
    // Logical 0, 1, 2 become 6, 7, 8. Mapping those a second time would fall outside this
    // six-entry map, which the empty log rules out.
    image.setFrames(std::vector<std::int32_t>{6, 7, 8, 0, 1, 2});
    image.tileRow3x1(render, 0, 0, 30, 10, 0);
    EXPECT_EQ(render.log(), (Lines{at(0, 0, 60, 0, 10, 10), at(10, 0, 70, 0, 10, 10), at(20, 0, 80, 0, 10, 10)}));
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(FramedImageTest, TileColumn1x3StacksThreeFrames)
{
    // The three frames are named one by one. Of the height 25, the ends take 20 and the middle
    // frame is cropped to 5.
    FramedImage image(grid(10, 10, 3, 1), 3, 1);
    image.tileColumn1x3(render, 0, 0, 6, 25, 0, 1, 2);
    EXPECT_EQ(render.log(), (Lines{at(0, 0, 0, 0, 6, 10), at(0, 10, 10, 0, 6, 5), at(0, 15, 20, 0, 6, 10)}));
}

TEST_F(FramedImageTest, TileRect3x3BuildsRowsOfThree)
{
    FramedImage image(grid(20, 20, 3, 3), 3, 3);
    image.tileRect3x3(render, 0, 0, 100, 100, 0);
    // Five rows of five pieces; the row frames come from the first piece of each row.
    ASSERT_EQ(render.log().size(), 25u);
    // The first row uses frames 0 to 2, the three middle rows 3 to 5, the last row 6 to 8. Each
    // row's first piece comes from source x 0 and its fifth from x 40.
    const std::int32_t rowSources[] = {0, 20, 20, 20, 40};
    for (int row = 0; row < 5; ++row) {
        EXPECT_EQ(render.log()[row * 5], at(0, row * 20, 0, rowSources[row], 20, 20)) << row;
        EXPECT_EQ(render.log()[row * 5 + 4], at(80, row * 20, 40, rowSources[row], 20, 20)) << row;
    }
}

TEST_F(FramedImageTest, TileRect3x3FirstRowIsAlwaysWhole)
{
    FramedImage image(grid(20, 20, 3, 3), 3, 3);
    // The requested height is 10, but the first row is still drawn 20 high. A width of one frame
    // has room for the first piece only.
    image.tileRect3x3(render, 0, 0, 20, 10, 0);
    EXPECT_EQ(render.log(), (Lines{at(0, 0, 0, 0, 20, 20)}));
}

// A bad logical frame comes every frame from the same widget: it must not end the frame loop nor flood the log.
TEST_F(FramedImageTest, FrameOutsideMapDrawsNothingAndLogsOnce)
{
    // The map has two entries although the grid has four frames, so logical 2 is invalid even
    // though a frame 2 exists.
    auto image = std::make_shared<FramedImage>(grid(10, 10, 4, 1), 4, 1);
    image->setFrames(std::vector<std::int32_t>{3, 2});
    image->draw(render, 0, 0, 2);
    image->draw(render, 0, 0, 5, 5, 9);
    image->draw(render, 0, 0, 0, 0, 5, 5, 2);
    image->draw(render, 0, 0, -1);
    // The first piece maps 1 to frame 2, at source x 20, and is drawn. The pieces for logical 2
    // and 3 are skipped, which leaves a single line in the render log.
    image->tileRow3x1(render, 0, 0, 30, 10, 1); // first + 1 is outside the map
    EXPECT_EQ(image->getRGB(0, 0, 7), 0);
    EXPECT_EQ(render.log(), (Lines{at(0, 0, 20, 0, 10, 10)}));
    EXPECT_EQ(log.lines(),
              (Lines{"[E] : FramedImage : IndexOutOfBoundsException : Invalid frame requested : 2 outside the "
                     "frame map of 2"}));
}

TEST_F(FramedImageTest, PixelsOfLogicalFrames)
{
    auto img = MemoryImage::create(4, 2, "img");
    // Pixel (3,1) is (1,1) within the second 2 × 2 frame, which the map below makes logical frame
    // 0.
    img->setRGB(3, 1, 0x11223344);
    FramedImage image(img, 2, 1);
    image.setFrames(std::vector<std::int32_t>{1, 0, 5, -1});
    EXPECT_EQ(image.getRGB(1, 1, 0), 0x11223344);
    EXPECT_EQ(image.getRGB(1, 1, 1), 0);
    EXPECT_EQ(image.getRGB(2, 1, 0), 0); // outside the frame
    EXPECT_EQ(image.getRGB(1, 1, 2), 0); // mapped beyond the image
    EXPECT_EQ(image.getRGB(1, 1, 3), 0); // mapped to no frame
    // Given a column and a row, the lookup bypasses the map: column 1 is the second frame. A
    // column outside the image then throws, where a logical frame answers 0.
    EXPECT_EQ(image.getRGB(1, 1, 1, 0), 0x11223344);
    EXPECT_THROW(image.getRGB(1, 1, 2, 0), lumo::core::IndexOutOfBoundsException);
}

TEST_F(FramedImageTest, UnusableDataDrawsNothing)
{
    FramedImage none;
    none.draw(render, 0, 0, 0);
    none.tileRect3x3(render, 0, 0, 100, 100, 0);
    EXPECT_EQ(none.getRGB(0, 0, 0), 0);

    // An image that cannot be found does not fail construction; it leaves a frame set of size 0.
    auto missing = made({{"src", "nothing.png"}, {"cols", "2"}});
    EXPECT_EQ(missing->getSize().width, 0);
    missing->draw(render, 0, 0, 1);

    FramedImage zeroGrid(grid(10, 10, 1, 1), 0, -3); // one frame wide and high
    EXPECT_EQ(zeroGrid.getCols(), 1);
    EXPECT_EQ(zeroGrid.getRows(), 1);
    EXPECT_EQ(zeroGrid.getWidth(), 10);

    // Frames too narrow or low to repeat: the walks stop instead of looping.
    FramedImage thin(MemoryImage::create(2, 0, "img"), 2, 1);
    thin.tileColumn(render, 0, 0, -1, 50, 0, 0);
    thin.tileRect3x3(render, 0, 0, 50, 50, 0);
    FramedImage empty(MemoryImage::create(0, 4, "img"), 1, 1);
    empty.tileRow(render, 0, 0, 50, -1, 0, 0);
    empty.tileRow3x1(render, 0, 0, 50, 4, 0);
    EXPECT_TRUE(render.log().empty());
}

} // namespace
