/*
 * Checks how a tile grid takes its size from its tile, repeats that tile when drawn, and attaches
 * or lets go of it. A Marker serves as the tile and notes what reaches it, while RecordingRender
 * supplies the device clip and the save stack that the grid must leave as it found them. SetUp has
 * to register the marker class and its definitions before a grid is initialised, since init looks
 * the tile up by name in the shared resources. Tests either go through make, which uses
 * attributes, or construct the grid directly around a tile they keep hold of.
 */
#include "lumo/vo/VTileGrid.h"

#include "lumo/core/Exceptions.h"
#include "lumo/core/Render.h"
#include "lumo/engine/DataRes.h"
#include "lumo/engine/ScreenManager.h"
#include "lumo/test/AttributeList.h"
#include "lumo/test/LogCapture.h"
#include "lumo/test/RecordingRender.h"
#include "lumo/xml/Attributes.h"
#include "lumo/xml/VOFactory.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace lumo;
using test::RecordingRender;
using vo::VObject;
using vo::VTileGrid;
using vo::ZPoint;
using Cells = std::vector<std::string>;

// The device clip as text: "none", or "x,y WxH".
std::string clipText(const RecordingRender& render)
{
    // The clip is optional, so it is tested before use; the casts drop any fraction, which keeps
    // the expected strings in whole pixels.
    const auto& clip = render.getDeviceClip();
    if (!clip)
        return "none";
    return std::to_string(static_cast<int>(clip->x)) + "," + std::to_string(static_cast<int>(clip->y)) + " " +
           std::to_string(static_cast<int>(clip->width)) + "x" + std::to_string(static_cast<int>(clip->height));
}

// A tile that notes where each copy is drawn, the device clip it is drawn under, and how often it was read.
class Marker : public VObject {
public:
    using VObject::VObject;

    // Notes are taken before prepare is asked, so a copy that prepare turns down still counts as
    // drawn by the grid.
    void draw(core::Render& r, std::int32_t x, std::int32_t y) override
    {
        cells.push_back(std::to_string(x) + "," + std::to_string(y));
        // With another kind of render no clip is noted, and clips would then be shorter than
        // cells.
        if (const auto* recording = dynamic_cast<RecordingRender*>(&r))
            clips.push_back(clipText(*recording));
        // release belongs to a prepare that succeeded; calling it after a refusal would unbalance
        // the save stack that the tests check.
        if (!prepare(r, x, y))
            return;
        r.fillRect(0, 0, bounds.width, bounds.height);
        release(r);
    }

    // The count goes up after the base class has finished, so an init that throws is not counted.
    void init(const std::shared_ptr<xml::Attributes>& attributes,
              const std::shared_ptr<engine::DataRes>& resources) override
    {
        VObject::init(attributes, resources);
        ++reads;
    }

    // Under a RecordingRender, entry i here and entry i of clips describe the same copy.
    Cells cells;
    Cells clips;
    int reads = 0;
};

class VTileGridTest : public ::testing::Test {
protected:
    test::LogCapture log;
    std::shared_ptr<engine::DataRes> res = std::make_shared<engine::DataRes>();

    void SetUp() override
    {
        engine::ScreenManager::setScreenSize(800, 600);
        // Registered in lower case while the definition below says "GridMarker", so the tests that
        // use it also need class names to match whatever their case.
        xml::VOFactory::add<Marker>("gridmarker");
        res->setRefData("marker",
                        test::attributes({{"class", "GridMarker"}, {"aw", "32"}, {"ah", "16"}, {"id", "dot"}}));
        // This definition exists but names a class that is not registered, which gives a failure
        // distinct from a missing definition.
        res->setRefData("stray", test::attributes({{"class", "nosuchelement"}}));
    }

    // The second init repeats the first with the same attributes, so expectations on the result
    // describe a grid that has been set up twice.
    std::shared_ptr<VTileGrid> make(const std::vector<std::pair<std::string, std::string>>& settings)
    {
        auto a = test::attributes(settings);
        auto grid = std::make_shared<VTileGrid>();
        grid->init(a, res);
        grid->init(a, res);
        return grid;
    }

    // Needs a grid that holds a tile, as last() is dereferenced; a tile of another class makes the
    // cast throw std::bad_cast.
    static Marker& markerOf(VTileGrid& grid) { return dynamic_cast<Marker&>(*grid.last()); }
};

TEST_F(VTileGridTest, CountsDeriveTheSizeFromATileReadFromItsDefinition)
{
    // Four columns of 32 give 128 and two rows of 16 give 32, so "aw" and "ah" of 5 have no
    // effect. The upper-case name must still find "marker".
    const auto grid = make({{"cols", "4"}, {"rows", "2"}, {"tile", "MARKER"}, {"aw", "5"}, {"ah", "5"}});
    EXPECT_EQ(grid->getBounds().width, 128);
    EXPECT_EQ(grid->getBounds().height, 32);
    Marker& tile = markerOf(*grid);
    // One read for each of the two init calls in make.
    EXPECT_EQ(tile.reads, 2);
    EXPECT_EQ(tile.getParent(), grid.get());

    RecordingRender render;
    grid->draw(render, 0, 0);
    // Columns outer, rows inner.
    EXPECT_EQ(tile.cells, (Cells{"0,0", "0,16", "32,0", "32,16", "64,0", "64,16", "96,0", "96,16"}));
    // Depth 0 shows that every save made for the grid and its eight copies was matched by a
    // restore.
    EXPECT_EQ(render.stackDepth(), 0u);
}

TEST_F(VTileGridTest, WithoutCountsCoversTheGivenSizeCutAtItsEdges)
{
    // Covering 100 × 50 with tiles of 32 takes four columns and two rows. The last column starts
    // at 96 with 4 pixels left, and the second row at 32 with 18 left; the clip cuts off the rest.
    auto tile = std::make_shared<Marker>(50, 60, 0, 32, 32);
    VTileGrid grid(tile, 10, 20, 0, 100, 50);
    EXPECT_EQ(grid.getBounds().width, 100);
    EXPECT_EQ(grid.getBounds().height, 50);

    RecordingRender render;
    grid.draw(render, 10, 20);
    // The tile's own position (50, 60) is not used.
    EXPECT_EQ(tile->cells, (Cells{"0,0", "0,32", "32,0", "32,32", "64,0", "64,32", "96,0", "96,32"}));
    // The clip is in device coordinates, so it starts at the grid's place, 10,20, while the copies
    // count from 0,0 inside it.
    EXPECT_EQ(tile->clips, Cells(8, "10,20 100x50"));
    // The clip is put back as it was: none.
    EXPECT_FALSE(render.getDeviceClip().has_value());
}

TEST_F(VTileGridTest, InsideAnEmptyClipDrawsNothingVisibleAndLeavesTheClipEmpty)
{
    auto tile = std::make_shared<Marker>(0, 0, 0, 10, 10);
    VTileGrid grid(tile, 0, 0, 0, 20, 10);
    Marker sibling(0, 0, 0, 5, 5);

    RecordingRender render;
    // This save belongs to the test and is undone after the sibling has drawn, so both the grid
    // and the sibling work under the empty clip.
    render.save(core::Render::CLIP);
    render.clipRect(0, 0, 0, 0);
    grid.draw(render, 0, 0);
    sibling.draw(render, 0, 0);
    render.restore(core::Render::CLIP);

    EXPECT_EQ(tile->clips, (Cells{"0,0 0x0", "0,0 0x0"}));
    // A clip saved as a copy and set back would have come back as no clip, letting the sibling draw anywhere.
    EXPECT_EQ(sibling.clips, Cells{"0,0 0x0"});
    EXPECT_EQ(render.stackDepth(), 0u);
}

TEST_F(VTileGridTest, ATileWithoutExtentDrawsNoCopies)
{
    // With an extent of 0, no number of copies covers 100 pixels, and a negative one steps
    // backwards, so the grid has to stop before it starts placing copies.
    for (const auto& [w, h] : {std::pair{0, 10}, std::pair{10, 0}, std::pair{-4, 10}}) {
        auto tile = std::make_shared<Marker>(0, 0, 0, w, h);
        VTileGrid grid(tile, 0, 0, 0, 100, 100);
        RecordingRender render;
        grid.draw(render, 0, 0);
        // Marker notes a cell before anything else, so an empty list means its draw was not called
        // at all.
        EXPECT_TRUE(tile->cells.empty()) << w << " x " << h;
        EXPECT_EQ(render.stackDepth(), 0u);
    }
}

TEST_F(VTileGridTest, ANestedTileReplacesTheDefinedOneAndRemoveForgetsIt)
{
    const auto grid = make({{"cols", "3"}, {"rows", "1"}, {"tile", "marker"}});
    // Holding the first tile here keeps it alive after the grid lets go, so its parent link can
    // still be examined.
    const std::shared_ptr<VObject> defined = grid->last();
    auto nested = std::make_shared<Marker>(0, 0, 0, 8, 4);
    nested->setID("star");

    EXPECT_TRUE(grid->add(nested));
    EXPECT_EQ(grid->last(), nested);
    EXPECT_EQ(defined->getParent(), nullptr);
    // The size follows the new tile: 3 × 8 = 24 and 1 × 4 = 4, where the defined tile gave 96 ×
    // 16.
    EXPECT_EQ(grid->getBounds().width, 24);
    EXPECT_EQ(grid->getBounds().height, 4);
    EXPECT_EQ(grid->getByName("star"), nested);
    EXPECT_EQ(grid->getByName("dot"), nullptr);
    EXPECT_EQ(grid->getFocus(), nullptr);

    // Any object, even one the grid never held.
    EXPECT_TRUE(grid->remove(std::make_shared<Marker>()));
    EXPECT_EQ(grid->last(), nullptr);
    EXPECT_EQ(nested->getParent(), nullptr);
    EXPECT_EQ(grid->getByName("star"), nullptr);
}

TEST_F(VTileGridTest, FindsTheDefinedTileByItsIdAttribute)
{
    const auto grid = make({{"tile", "marker"}});
    EXPECT_EQ(grid->getByName("dot"), grid->last());
    // Without this, the comparison above would also pass if both sides were null.
    EXPECT_NE(grid->last(), nullptr);
}

TEST_F(VTileGridTest, CountsAppliedAfterTheTileInTheCountConstructor)
{
    auto tile = std::make_shared<Marker>(0, 0, 0, 7, 3);
    VTileGrid grid(ZPoint(1, 2, 3), 5, 4, tile);
    // The counts need the tile's extent: 5 × 7 = 35 and 4 × 3 = 12.
    EXPECT_EQ(grid.getBounds().width, 35);
    EXPECT_EQ(grid.getBounds().height, 12);
    grid.setCols(-1); // below 0: the width stays
    EXPECT_EQ(grid.getBounds().width, 35);
}

TEST_F(VTileGridTest, AnUnknownDefinitionOrClassEndsTheSetUp)
{
    // "nothing" has no definition and "stray" has one with an unknown class; both end in the same
    // exception.
    for (const char* name : {"nothing", "stray"}) {
        VTileGrid grid;
        EXPECT_THROW(grid.init(test::attributes({{"tile", name}}), res), core::NullPointerException) << name;
    }
}

TEST_F(VTileGridTest, DroppingTheGridClearsTheTilesParentLink)
{
    // The test's own pointer lets the tile outlive the grid, whose end would otherwise leave the
    // tile pointing at a destroyed parent.
    auto tile = std::make_shared<Marker>(0, 0, 0, 4, 4);
    {
        VTileGrid grid(tile, 0, 0, 0, 8, 8);
        EXPECT_EQ(tile->getParent(), &grid);
    }
    EXPECT_EQ(tile->getParent(), nullptr);
}

} // namespace
