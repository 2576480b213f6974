/*
 * Checks that a clip list limits its children's drawing to a rectangle and hands the render back
 * with its former clip. The rectangle is given as fractions of the screen size and lies relative
 * to the list's position. A probe child notes the clip in force while it is drawn; the tests
 * compare that with the expected device rectangle and then look at what is left on the render.
 */
#include "lumo/vo/VOClipList.h"
#include "lumo/engine/ScreenManager.h"
#include "lumo/test/AttributeList.h"
#include "lumo/test/RecordingRender.h"
#include "lumo/xml/Attributes.h"

#include "ContainerTestObjects.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

namespace {

using namespace lumo;
using test::RecordingRender;
using test::scene::Box;
using test::scene::Journal;

// Notes the render's device clip each time it is drawn.
class ClipProbe : public Box {
public:
    using Box::Box;
    // The cast is unchecked, so this child may be drawn on a RecordingRender alone. The clip is
    // read during the draw because the list has restored it by the time show returns.
    void draw(core::Render& render, std::int32_t x, std::int32_t y) override
    {
        const auto& clip = static_cast<RecordingRender&>(render).getDeviceClip();
        seen.push_back(clip ? clip->toString() : "none");
        Box::draw(render, x, y);
    }
    std::vector<std::string> seen;
};

class VOClipListTest : public testing::Test {
protected:
    void SetUp() override { engine::ScreenManager::setScreenSize(800, 600); }
    // The screen size is shared by the whole process, so it is reset for the tests that run
    // afterwards.
    void TearDown() override { engine::ScreenManager::Reset(); }

    // A clip list at (100, 50) clipping to 200 × 60 pixels from 80, 30 within it.
    std::shared_ptr<vo::VOClipList> clipList()
    {
        // On the 800 × 600 screen the fractions become x 0.1 * 800 = 80, y 0.05 * 600 = 30, width
        // 0.25 * 800 = 200 and height 0.1 * 600 = 60.
        const auto a = test::attributes({{"ax", "100"},
                                         {"ay", "50"},
                                         {"clip.x", "0.1"},
                                         {"clip.y", "0.05"},
                                         {"clip.w", "0.25"},
                                         {"clip.h", "0.1"}});
        auto list = std::make_shared<vo::VOClipList>();
        list->init(a, nullptr);
        list->add(probe);
        return list;
    }

    static std::string deviceRect(double x, double y, double w, double h)
    {
        return geom::Rectangle2D::Double(x, y, w, h).toString();
    }

    // Must stay declared before probe: members are initialised in this order, and the probe's
    // initialiser takes the journal.
    Journal journal;
    std::shared_ptr<ClipProbe> probe = std::make_shared<ClipProbe>("child", journal, 0, 0, 0, 10, 10);
};

TEST_F(VOClipListTest, ClipsToItsRectangleAndRestoresTheClip)
{
    auto list = clipList();
    EXPECT_EQ(list->getClip().toString(), geom::Rectangle(80, 30, 200, 60).toString());

    RecordingRender render;
    list->show(render);
    ASSERT_EQ(probe->seen.size(), 1u);
    // The list's position is added to its clip: 100 + 80 = 180 and 50 + 30 = 80.
    EXPECT_EQ(probe->seen[0], deviceRect(180, 80, 200, 60));
    EXPECT_FALSE(render.getDeviceClip().has_value());
    EXPECT_EQ(render.stackDepth(), 0u);
    // The save comes first and the restore last, so the changed clip cannot outlast the list's
    // drawing.
    EXPECT_EQ(render.log().front(), "save CLIP");
    EXPECT_EQ(render.log().back(), "restore CLIP");
}

TEST_F(VOClipListTest, NarrowsAnExistingClipAndNeverWidensIt)
{
    auto list = clipList();
    RecordingRender render;
    render.setClip(0, 0, 250, 100);
    list->show(render);
    ASSERT_EQ(probe->seen.size(), 1u);
    // The overlap of both clips remains: from 180 to 250 is 70 wide, and from 80 to 100 is 20
    // high.
    EXPECT_EQ(probe->seen[0], deviceRect(180, 80, 70, 20));
    EXPECT_EQ(render.getDeviceClip()->toString(), deviceRect(0, 0, 250, 100));
}

TEST_F(VOClipListTest, TransparentListLeavesTheRenderAsItWas)
{
    auto list = clipList();
    // With alpha 0 the child is not drawn at all, and skipping it must leave neither a changed
    // clip nor an unmatched save behind.
    list->setAlpha(0.0f);
    RecordingRender render;
    render.setClip(0, 0, 250, 100);
    list->show(render);
    EXPECT_TRUE(probe->seen.empty());
    EXPECT_EQ(render.getDeviceClip()->toString(), deviceRect(0, 0, 250, 100));
    EXPECT_EQ(render.stackDepth(), 0u);
}

} // namespace
