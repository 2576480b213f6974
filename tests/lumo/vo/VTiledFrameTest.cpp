/*
 * Checks how a framed box is assembled from nine frames of one image: its size, the pieces it
 * draws, and what happens when the image or the frame grid is unusable. The fixture puts a 30 × 30
 * image held in memory into the installed source, make initialises a frame from attributes, and
 * pieces draws it into a fresh recording render and returns the image draws as text. In those
 * lines the destination rectangle stands left of the arrow and the source rectangle right of it.
 */
#include "lumo/vo/VTiledFrame.h"

#include "lumo/core/Exceptions.h"
#include "lumo/engine/DataRes.h"
#include "lumo/engine/ScreenManager.h"
#include "lumo/image/FramedImage.h"
#include "lumo/test/AttributeList.h"
#include "lumo/test/InstalledSource.h"
#include "lumo/test/LogCapture.h"
#include "lumo/test/MemoryImage.h"
#include "lumo/test/RecordingRender.h"
#include "lumo/xml/Attributes.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace lumo;
using test::MemoryImage;
using test::RecordingRender;
using vo::VTiledFrame;
using Lines = std::vector<std::string>;
using Settings = std::vector<std::pair<std::string, std::string>>;

class VTiledFrameTest : public ::testing::Test {
protected:
    test::InstalledSource source;
    test::LogCapture log;
    std::shared_ptr<engine::DataRes> res = std::make_shared<engine::DataRes>();

    void SetUp() override
    {
        // 1000 wide, so "w" 0.035 is 35 pixels.
        engine::ScreenManager::setScreenSize(1000, 1000);
        // Nine 10 × 10 frames.
        source->addImage("skin.png", MemoryImage::create(30, 30, "skin"));
    }

    // The frame is initialised twice from the same attributes, so sizes and pieces are checked on
    // an object that has been set up before.
    std::shared_ptr<VTiledFrame> make(const Settings& settings)
    {
        auto a = test::attributes(settings);
        auto frame = std::make_shared<VTiledFrame>();
        frame->init(a, res);
        frame->init(a, res);
        return frame;
    }

    // Other log lines, such as saves and transforms, are left out, so the result shows the cutting
    // of the image and not how the render was placed or scaled. The stack check runs on each call,
    // including those where nothing is drawn.
    static Lines pieces(VTiledFrame& frame)
    {
        RecordingRender render;
        frame.draw(render, 0, 0);
        Lines draws;
        for (const auto& line : render.log()) {
            if (line.starts_with("drawImage"))
                draws.push_back(line);
        }
        EXPECT_EQ(render.stackDepth(), 0u);
        return draws;
    }
};

TEST_F(VTiledFrameTest, WithoutSizeIsExactlyOneFrame)
{
    // The 30 × 30 image splits into three columns and three rows here, so one frame is 10 × 10.
    const auto frame = make({{"src", "skin.png"}, {"aw", "70"}, {"ah", "70"}});
    // "aw" and "ah" do not count: the size is the frame's.
    EXPECT_EQ(frame->getBounds().width, 10);
    EXPECT_EQ(frame->getBounds().height, 10);
    // With no room beyond one frame, frame 0 alone is drawn, and it fills the whole size.
    EXPECT_EQ(pieces(*frame), Lines{"drawImage skin (0,0)-(10,10) <- (0,0)-(10,10)"});
}

TEST_F(VTiledFrameTest, WithASizeDrawsEndsOfOneFrameAndRepeatsTheMiddles)
{
    const auto frame = make({{"src", "skin.png"}, {"w", "0.035"}, {"h", "0.025"}});
    EXPECT_EQ(frame->getBounds().width, 35);
    EXPECT_EQ(frame->getBounds().height, 25);
    // The ends take 10 pixels each, leaving 35 - 20 = 15 across and 25 - 20 = 5 down for the
    // middles. Where a piece is cut, its source is cut by the same amount: the 5 pixels from 20 to
    // 25 come from 10 to 15 of the image, so nothing is squeezed.
    const Lines expected{
        // top row: frames 0, 1 (one and a half times), 2
        "drawImage skin (0,0)-(10,10) <- (0,0)-(10,10)",
        "drawImage skin (10,0)-(20,10) <- (10,0)-(20,10)",
        "drawImage skin (20,0)-(25,10) <- (10,0)-(15,10)",
        "drawImage skin (25,0)-(35,10) <- (20,0)-(30,10)",
        // middle row, cut to the 5 pixels left between the top and bottom rows: frames 3, 4, 5
        "drawImage skin (0,10)-(10,15) <- (0,10)-(10,15)",
        "drawImage skin (10,10)-(20,15) <- (10,10)-(20,15)",
        "drawImage skin (20,10)-(25,15) <- (10,10)-(15,15)",
        "drawImage skin (25,10)-(35,15) <- (20,10)-(30,15)",
        // bottom row: frames 6, 7, 8
        "drawImage skin (0,15)-(10,25) <- (0,20)-(10,30)",
        "drawImage skin (10,15)-(20,25) <- (10,20)-(20,30)",
        "drawImage skin (20,15)-(25,25) <- (10,20)-(15,30)",
        "drawImage skin (25,15)-(35,25) <- (20,20)-(30,30)",
    };
    EXPECT_EQ(pieces(*frame), expected);

    // prepare scales the render: the pieces stay those of the unscaled size.
    frame->scaleTo(3.0f, 3.0f);
    // Multiplying the scale into the sizes as well would enlarge the box twice, and these
    // rectangles would change.
    EXPECT_EQ(pieces(*frame), expected);
}

TEST_F(VTiledFrameTest, AMissingSourceIsLoggedAndDrawsNothing)
{
    // A missing "src" does not throw; init reports it in the log and leaves an object that can
    // still be drawn, with no pieces.
    const auto noSrc = make({{"aw", "20"}, {"ah", "20"}});
    EXPECT_NE(log.text().find("[E] : VTiledFrame : RuntimeException : src attribute not defined"), std::string::npos);
    EXPECT_TRUE(pieces(*noSrc).empty());

    // Here the attribute is present but the source holds no image of that name, and set-up still
    // completes without an exception.
    const auto notFound = make({{"src", "nothing.png"}, {"aw", "20"}, {"ah", "20"}});
    EXPECT_TRUE(pieces(*notFound).empty());
}

TEST_F(VTiledFrameTest, AGridOfFewerThanNineFramesIsRefusedAtSetUp)
{
    // 2 × 2 gives four frames and 0 × 9 none. -3 × -3 multiplies to nine, so a check of the
    // product alone would let it through.
    for (const auto& [cols, rows] : {std::pair{"2", "2"}, std::pair{"0", "9"}, std::pair{"-3", "-3"}}) {
        // init is called directly, so the exception has to come from the very first set-up.
        VTiledFrame frame;
        EXPECT_THROW(frame.init(test::attributes({{"src", "skin.png"}, {"cols", cols}, {"rows", rows}}), res),
                     core::IllegalArgumentException)
            << cols << " x " << rows;
    }
    // Nine frames in one row are enough.
    const auto strip = make({{"src", "skin.png"}, {"cols", "9"}, {"rows", "1"}});
    // Integer division: 30 / 9 gives 3, dropping the remainder, and 30 / 1 gives 30.
    EXPECT_EQ(strip->getBounds().width, 3);
    EXPECT_EQ(strip->getBounds().height, 30);
}

} // namespace
