#include "lumo/core/Exceptions.h"
#include "lumo/engine/Application.h"
#include "lumo/engine/DataRes.h"
#include "lumo/ivo/VOEditBox.h"
#include "lumo/test/AttributeList.h"
#include "lumo/test/FakeApplication.h"
#include "lumo/test/FixedFont.h"
#include "lumo/test/InstalledSource.h"
#include "lumo/test/MemoryImage.h"
#include "lumo/test/RecordingRender.h"
#include "lumo/vo/VImage.h"
#include "lumo/vo/VOClipList.h"
#include "lumo/vo/VOList.h"
#include "lumo/vo/VOParticles.h"
#include "lumo/vo/VOText.h"
#include "lumo/vo/VProgressBar.h"
#include "lumo/vo/VRect.h"
#include "lumo/vo/VTileGrid.h"
#include "lumo/vo/effect/Burst.h"
#include "lumo/xml/Attributes.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using lumo::core::IllegalStateException;
using lumo::core::Render;
using lumo::geom::AffineTransform;
using lumo::test::RecordingRender;
using lumo::vo::VObject;
using lumo::vo::ZPoint;

// A render whose every drawing call fails, as a host's may when its surface is lost in the middle of a frame.
// It notes how deep the saved-state stack was at the failure, which shows the failure came mid-draw.
class FailingRender : public RecordingRender {
public:
    std::optional<std::size_t> depthAtFailure;

    void drawImage(const lumo::core::Image&, std::int32_t, std::int32_t) override { fail(); }
    void drawImage(const lumo::core::Image&, std::int32_t, std::int32_t, std::int32_t, std::int32_t) override
    {
        fail();
    }
    void drawImage(const lumo::core::Image&, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                   std::int32_t) override
    {
        fail();
    }
    void drawImage(const lumo::core::Image&, std::int32_t, std::int32_t, const lumo::geom::Rectangle&) override
    {
        fail();
    }
    void drawImage(const lumo::core::Image&, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                   std::int32_t, std::int32_t, std::int32_t) override
    {
        fail();
    }
    void drawRect(std::int32_t, std::int32_t, std::int32_t, std::int32_t) override { fail(); }
    void fillRect(std::int32_t, std::int32_t, std::int32_t, std::int32_t) override { fail(); }
    void drawString(std::string_view, std::int32_t, std::int32_t) override { fail(); }

private:
    void fail()
    {
        depthAtFailure = stackDepth();
        throw IllegalStateException("the surface is gone");
    }
};

std::optional<std::string> clipText(const RecordingRender& r)
{
    if (const auto& clip = r.getDeviceClip())
        return clip->toString();
    return std::nullopt;
}

// What a draw must leave as it found it: the saved-state stack and the states a draw saves on it. (The colour
// is not among them: objects set it freely, and a finished draw leaves it changed too.)
struct RenderState {
    std::vector<RecordingRender::Saved> saved;
    AffineTransform transform;
    std::optional<std::string> clip; // device bounds as text: the rectangle has no ==
    float alpha;
    std::optional<std::int32_t> xorColor;

    explicit RenderState(const RecordingRender& r)
        : saved(r.savedKinds()), transform(r.getTransform()), clip(clipText(r)), alpha(r.getAlpha()),
          xorColor(r.getXORColor())
    {}
};

// A 10 × 10 box with an outline: its draw throws on the failing render.
std::shared_ptr<lumo::vo::VRect> box()
{
    return std::make_shared<lumo::vo::VRect>(ZPoint(2, 3, 0), 10, 10, 0xFF00FF00);
}

// An edit box showing "abc": drawn from its text cache, or, while editing, clipped with the caret.
std::shared_ptr<VObject> editBox(bool editing)
{
    auto field = std::make_shared<lumo::ivo::VOEditBox>();
    field->setFont(std::make_shared<lumo::test::FixedFont>(10, 12));
    field->setMaxWidth(100);
    field->set("abc");
    if (editing && !field->activate())
        throw IllegalStateException("the edit box did not start editing");
    return field;
}

// The cases' makers read the resources; an application is installed for the edit box's editing mode.
class ThrowingDrawTest : public ::testing::Test {
public:
    lumo::test::InstalledSource source;
    std::shared_ptr<lumo::engine::DataRes> resources = std::make_shared<lumo::engine::DataRes>();

protected:
    void SetUp() override { lumo::engine::Application::Init(std::make_shared<lumo::test::FakeApplication>()); }
    void TearDown() override { lumo::engine::Application::Reset(); }
};

struct DrawCase {
    const char* name;
    // The object to draw; what it needs stays alive with it.
    std::function<std::shared_ptr<VObject>(ThrowingDrawTest&)> make;
};

const DrawCase drawCases[] = {
    {"rectangle", [](ThrowingDrawTest&) -> std::shared_ptr<VObject> { return box(); }},
    {"progress bar",
     [](ThrowingDrawTest&) -> std::shared_ptr<VObject> {
         auto bar = std::make_shared<lumo::vo::VProgressBar>();
         bar->setSize(20, 4);
         bar->setColor(0xFF000000);
         return bar;
     }},
    {"image",
     [](ThrowingDrawTest&) -> std::shared_ptr<VObject> {
         return std::make_shared<lumo::vo::VImage>(lumo::test::MemoryImage::create(4, 4), 0, 0, 0);
     }},
    {"child of a list",
     [](ThrowingDrawTest&) -> std::shared_ptr<VObject> {
         auto list = std::make_shared<lumo::vo::VOList>();
         list->add(box());
         return list;
     }},
    {"child of a list in a list",
     [](ThrowingDrawTest&) -> std::shared_ptr<VObject> {
         auto inner = std::make_shared<lumo::vo::VOList>();
         inner->add(box());
         auto outer = std::make_shared<lumo::vo::VOList>();
         outer->add(inner);
         return outer;
     }},
    {"child of a clip list",
     [](ThrowingDrawTest&) -> std::shared_ptr<VObject> {
         auto list = std::make_shared<lumo::vo::VOClipList>();
         list->add(box());
         return list;
     }},
    {"tile of a grid",
     [](ThrowingDrawTest&) -> std::shared_ptr<VObject> {
         return std::make_shared<lumo::vo::VTileGrid>(box(), 0, 0, 0, 30, 30);
     }},
    {"pieces of a burst",
     [](ThrowingDrawTest&) -> std::shared_ptr<VObject> {
         auto list = std::make_shared<lumo::vo::VOList>();
         auto broken = box();
         list->add(broken);
         lumo::vo::effect::Burst burst(broken, 1, 1, 2, 2);
         return burst.getVO();
     }},
    {"particle sprite",
     [](ThrowingDrawTest& t) -> std::shared_ptr<VObject> {
         t.source->addImage("dot.png", lumo::test::MemoryImage::create(4, 2, "dot"));
         t.resources->setRefData("dot", lumo::test::attributes({{"src", "dot.png"}}));
         auto particles = std::make_shared<lumo::vo::VOParticles>();
         particles->init(lumo::test::attributes({{"capacity", "1"}, {"item", "dot"}}), t.resources);
         particles->update(250);
         return particles;
     }},
    {"text lines",
     [](ThrowingDrawTest&) -> std::shared_ptr<VObject> {
         auto text = std::make_shared<lumo::vo::VOText>();
         text->setFont(std::make_shared<lumo::test::FixedFont>(10, 12));
         text->append("two\nlines");
         return text;
     }},
    {"edit box, shown", [](ThrowingDrawTest&) -> std::shared_ptr<VObject> { return editBox(false); }},
    {"edit box, editing", [](ThrowingDrawTest&) -> std::shared_ptr<VObject> { return editBox(true); }},
};

// Whatever throws in the middle of a frame, the render's saved-state stack and the state on top of it are as
// they were before the draw: the next object (or the next frame) draws with the right transform, clip and alpha.
TEST_F(ThrowingDrawTest, ADrawThatThrowsLeavesTheRenderAsItFoundIt)
{
    for (const DrawCase& c : drawCases) {
        const std::shared_ptr<VObject> object = c.make(*this);
        // Half transparent, so that prepare saves the compositing state as well as the transform.
        object->setAlpha(0.5f);
        FailingRender render;
        render.save(Render::ALL);
        render.translate(3, 4);
        render.clipRect(0, 0, 50, 40);
        render.setAlpha(0.75f);
        const RenderState before(render);

        EXPECT_THROW(object->draw(render, 5, 6), IllegalStateException) << c.name;
        ASSERT_TRUE(render.depthAtFailure.has_value()) << c.name;
        EXPECT_GT(*render.depthAtFailure, before.saved.size()) << c.name << ": the failure came before any save";

        const RenderState after(render);
        EXPECT_EQ(after.saved, before.saved) << c.name;
        EXPECT_EQ(after.transform, before.transform) << c.name;
        EXPECT_EQ(after.clip, before.clip) << c.name;
        EXPECT_EQ(after.alpha, before.alpha) << c.name;
        EXPECT_EQ(after.xorColor, before.xorColor) << c.name;
    }
}

} // namespace
