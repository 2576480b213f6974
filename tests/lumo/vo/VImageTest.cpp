/*
 * Checks how an image object draws, sizes itself, tints and answers alpha hit tests, using a 4 × 3
 * in-memory picture whose pixels carry distinct alphas. The fixture registers that picture under
 * "pic.png", and objects built from settings reach it through the shared resources, so a change to
 * its pixels shows in both the picture and the objects. Drawing is judged by the text log of a
 * recording render. The hit tests bypass the settings and build the object straight from the
 * picture at (10, 20).
 */
#include "lumo/vo/VImage.h"

#include "lumo/engine/DataRes.h"
#include "lumo/engine/ScreenManager.h"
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
using vo::VImage;
using Settings = std::vector<std::pair<std::string, std::string>>;

// Filters the log down to image draws, so that the saves, restores and transforms show adds around
// them do not enter the comparison.
std::vector<std::string> imageDraws(const RecordingRender& render)
{
    std::vector<std::string> draws;
    for (const auto& line : render.log()) {
        if (line.starts_with("drawImage"))
            draws.push_back(line);
    }
    return draws;
}

class VImageTest : public ::testing::Test {
protected:
    test::InstalledSource source;
    test::LogCapture log;
    std::shared_ptr<engine::DataRes> res = std::make_shared<engine::DataRes>();
    // 4 × 3: alpha byte = 0x10 * (column + 1) + row, so every pixel tells where it is.
    std::shared_ptr<MemoryImage> picture = MemoryImage::create(4, 3, "pic");

    void SetUp() override
    {
        engine::ScreenManager::setScreenSize(800, 600);
        // The last pixel, column 3 and row 2, gets 0x10 * 4 + 2 = 0x42, the highest alpha in the
        // picture. The hit tables below rely on these values, so changing the formula or the size
        // means reworking their thresholds.
        for (std::int32_t c = 0; c < 4; ++c) {
            for (std::int32_t r = 0; r < 3; ++r)
                picture->setRGB(c, r, static_cast<std::int32_t>((0x10u * (c + 1) + r) << 24 | 0x00FFFFFFu));
        }
        source->addImage("pic.png", picture);
    }

    // Read twice, as the element registry does.
    std::shared_ptr<VImage> make(const Settings& settings)
    {
        auto image = std::make_shared<VImage>();
        const auto a = test::attributes(settings);
        image->init(a, res);
        image->init(a, res);
        return image;
    }
};

// The extra settings are appended to a common base, and expected is the one image draw that must
// result.
struct FlipCase {
    const char* what;
    Settings extra;
    const char* expected;
};

// In a logged draw the corners left of the arrow are the target and those right of it the source.
// A flip exchanges target corners while the source stays (0,0)-(4,3): with flip.x the target runs
// from x = 4 to x = 0.
const FlipCase flipCases[] = {
    {"plain", {}, "drawImage pic (0,0)-(4,3) <- (0,0)-(4,3)"},
    {"flip.x swaps the x corners", {{"flip.x", "true"}}, "drawImage pic (4,0)-(0,3) <- (0,0)-(4,3)"},
    {"flip.y swaps the y corners", {{"flip.y", "TRUE"}}, "drawImage pic (0,3)-(4,0) <- (0,0)-(4,3)"},
    {"both", {{"flip.x", "true"}, {"flip.y", "true"}}, "drawImage pic (4,3)-(0,0) <- (0,0)-(4,3)"},
    // The render is scaled by prepare; the body stays in image pixels.
    {"scaled", {{"scale", "2"}}, "drawImage pic (0,0)-(4,3) <- (0,0)-(4,3)"},
};

TEST_F(VImageTest, DrawsTheWholeImageWithItsCornersSwappedByTheFlips)
{
    for (const auto& c : flipCases) {
        // The position 7, 9 is absent from the expected lines: the image body is drawn from (0,0),
        // so the offset has to reach the render apart from the draw's corners.
        Settings settings{{"src", "pic.png"}, {"ax", "7"}, {"ay", "9"}};
        settings.insert(settings.end(), c.extra.begin(), c.extra.end());
        const auto image = make(settings);
        RecordingRender render;
        image->show(render);
        EXPECT_EQ(imageDraws(render), std::vector<std::string>{c.expected}) << c.what;
        // A depth of 0 means that show has undone whatever state it saved, also with flips and
        // scaling.
        EXPECT_EQ(render.stackDepth(), 0u) << c.what;
    }
}

TEST_F(VImageTest, TakesTheImageSizeOverTheGivenSizeAndKeepsDrawingItUnscaledAfterResizing)
{
    const auto image = make({{"src", "pic.png"}, {"aw", "50"}, {"ah", "60"}});
    EXPECT_EQ(image->getBounds().width, 4);
    EXPECT_EQ(image->getBounds().height, 3);

    // Resizing changes the object's own size, yet both rectangles of the draw must stay 4 × 3;
    // stretching to 20 × 20 would show in the target corners.
    image->setSize(20, 20);
    RecordingRender render;
    image->draw(render, 0, 0);
    EXPECT_EQ(imageDraws(render), std::vector<std::string>{"drawImage pic (0,0)-(4,3) <- (0,0)-(4,3)"});
}

TEST_F(VImageTest, OverlayTintsTheSharedImageOnceForEveryObjectShowingIt)
{
    // The copy has to be taken before the objects are made, because the overlay setting changes
    // the pixels of the shared picture in place.
    const auto expected =
        MemoryImage::create(4, 3, std::vector<std::int32_t>(picture->pixels().begin(), picture->pixels().end()));
    expected->overlay(static_cast<std::int32_t>(0x80FF0000u));

    const auto plain = make({{"src", "pic.png"}});
    const auto tinted = make({{"src", "pic.png"}, {"overlay", "0x80FF0000"}});

    // Read twice, yet tinted once: a second tint at half strength would move the pixels further.
    EXPECT_EQ(std::vector<std::int32_t>(picture->pixels().begin(), picture->pixels().end()),
              std::vector<std::int32_t>(expected->pixels().begin(), expected->pixels().end()));
    // The log names the image but not its colours, so these draws prove that both objects show the
    // same picture; the tint itself is proved by the pixel comparison above.
    RecordingRender render;
    plain->draw(render, 0, 0);
    tinted->draw(render, 0, 0);
    EXPECT_EQ(imageDraws(render), (std::vector<std::string>{"drawImage pic (0,0)-(4,3) <- (0,0)-(4,3)",
                                                            "drawImage pic (0,0)-(4,3) <- (0,0)-(4,3)"}));
}

TEST_F(VImageTest, WithoutAnImageDrawsNothingAndIsNeverHit)
{
    // No image is registered under this name, so the given 10 × 10 stays as the size instead of
    // being replaced by an image's.
    const auto image = make({{"src", "missing.png"}, {"aw", "10"}, {"ah", "10"}});
    EXPECT_EQ(image->getBounds().width, 10);
    RecordingRender render;
    image->draw(render, 0, 0);
    EXPECT_TRUE(render.log().empty());
    // Even a fully transparent pixel is above a threshold of -1, so a miss at this point inside
    // the object can only come from there being no pixels.
    EXPECT_FALSE(image->hitAlpha(1, 1, -1));
    EXPECT_FALSE(image->hitAlpha(0, 0, 10, 10, -1));
}

// A hit needs an alpha strictly above the threshold. With the image at (10, 20), the point (13,
// 22) falls on pixel (3, 2), whose 0x42 beats 0x41. Rows with threshold -1 accept any pixel, so
// their misses test the geometry alone.
struct PointHit {
    const char* what;
    std::int32_t x;
    std::int32_t y;
    std::int32_t threshold;
    bool expected;
};

// The image sits at (10, 20) and the object is 6 × 5, larger than the image.
const PointHit pointHits[] = {
    {"top-left pixel, alpha 0x10 above 0x0F", 10, 20, 0x0F, true},
    {"alpha equal to the threshold is not a hit", 10, 20, 0x10, false},
    {"last pixel, alpha 0x42", 13, 22, 0x41, true},
    {"left of the object", 9, 20, -1, false},
    {"inside the object, past the image's right edge", 14, 20, -1, false},
    {"inside the object, below the image", 10, 23, -1, false},
    {"past the object", 16, 20, -1, false},
};

TEST_F(VImageTest, PointHitTestsThePixelAlphaUnderThePoint)
{
    VImage image(picture, 10, 20, 0);
    // The object now spans x 10 to 15 and y 20 to 24, but pixels exist only for x 10 to 13 and y
    // 20 to 22. The point (14, 20) is therefore inside the object and must be turned down without
    // reading past column 3.
    image.setSize(6, 5);
    for (const auto& c : pointHits)
        EXPECT_EQ(image.hitAlpha(c.x, c.y, c.threshold), c.expected) << c.what;
}

// An area hits when at least one pixel it scans has an alpha above the threshold; x, y, w and h
// use the same coordinates as the image's position.
struct AreaHit {
    const char* what;
    std::int32_t x, y, w, h;
    std::int32_t threshold;
    bool expected;
};

// The image sits at (10, 20); its strongest pixel is the last one, alpha 0x42 at (3, 2).
const AreaHit areaHits[] = {
    {"whole image finds the strongest pixel", 10, 20, 4, 3, 0x41, true},
    {"nothing above the strongest pixel", 10, 20, 4, 3, 0x42, false},
    {"one pixel in the last column", 13, 22, 1, 1, 0x41, true},
    {"the first three columns stay below 0x40", 10, 20, 3, 3, 0x3F, false},
    // Starting two pixels left of the object, 3 wide: the scan starts at column 0 and runs 3 columns, to
    // column 2 (alpha up to 0x32), not to the query's own far edge at column 0 (up to 0x12).
    {"query left of the object scans w columns from the image's edge", 8, 20, 3, 3, 0x12, true},
    {"and no further than w columns", 8, 20, 3, 3, 0x32, false},
    {"query above the object scans h rows from the image's edge", 13, 18, 1, 3, 0x41, true},
    {"query that does not meet the object", 0, 0, 5, 5, -1, false},
};

TEST_F(VImageTest, AreaHitTestsThePixelsTheAreaCovers)
{
    // Unlike in the point test the object keeps the picture's size. For the area (13, 18) of 1 × 3
    // the scan covers rows 0 to 2 of column 3 and finds 0x42; stopping at the area's own last row,
    // y = 20, would give just 0x40 and miss.
    VImage image(picture, 10, 20, 0);
    for (const auto& c : areaHits)
        EXPECT_EQ(image.hitAlpha(c.x, c.y, c.w, c.h, c.threshold), c.expected) << c.what;
}

} // namespace
