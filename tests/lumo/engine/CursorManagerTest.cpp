#include "lumo/engine/CursorManager.h"

#include "lumo/core/Exceptions.h"
#include "lumo/core/ScopeGuard.h"
#include "lumo/engine/DataRes.h"
#include "lumo/test/InstalledSource.h"
#include "lumo/test/LogCapture.h"
#include "lumo/test/MemoryImage.h"
#include "lumo/test/RecordingRender.h"
#include "lumo/vo/VImage.h"
#include "lumo/xml/Attributes.h"
#include "lumo/xml/VOFactory.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace lumo;
using engine::CursorManager;
using test::MemoryImage;
using Calls = std::vector<std::string>;

// The host's side: notes each call, and the cursor objects it was asked to show.
class RecordingCursors : public CursorManager {
public:
    void setCursor(const std::shared_ptr<vo::VObject>& cursor) override
    {
        calls.push_back(cursor ? "setCursor" : "setCursor null");
        shown.push_back(cursor);
    }
    void setCursors(bool on) override { calls.push_back(on ? "setCursors on" : "setCursors off"); }
    void setDefaultCursor() override { calls.push_back("setDefaultCursor"); }

    Calls calls;
    std::vector<std::shared_ptr<vo::VObject>> shown;
};

// A cursor class that counts how often it is read.
class CountingCursor : public vo::VObject {
public:
    void draw(core::Render&, std::int32_t, std::int32_t) override {}
    void init(const std::shared_ptr<xml::Attributes>& attributes,
              const std::shared_ptr<engine::DataRes>& resources) override
    {
        VObject::init(attributes, resources);
        ++reads;
    }
    int reads = 0;
};

// The registry keeps every cursor for the whole run, across tests and repeated runs: every name a test uses gets
// a prefix of its own run (n), and so does every file.
class CursorManagerTest : public ::testing::Test {
protected:
    static inline int runs = 0;
    const std::string prefix = "run" + std::to_string(++runs) + "_";

    std::string n(const std::string& name) const { return prefix + name; }

    test::InstalledSource source;
    test::LogCapture log;
    std::shared_ptr<RecordingCursors> host = std::make_shared<RecordingCursors>();
    std::shared_ptr<engine::DataRes> res = std::make_shared<engine::DataRes>();

    void SetUp() override
    {
        xml::VOFactory::add<vo::VImage>("image");
        xml::VOFactory::add<CountingCursor>("countingcursor");
        CursorManager::Init(host);
        CursorManager::Init(std::make_shared<engine::DataRes>("cursors"));
        // Start with no default and nothing set last.
        CursorManager::SetDefaultCursor(nullptr);
        CursorManager::SetDefaultCursor();
        host->calls.clear();
        host->shown.clear();
    }

    void TearDown() override
    {
        CursorManager::SetDefaultCursor(nullptr);
        CursorManager::Reset();
    }

    std::shared_ptr<MemoryImage> addImage(const std::string& file, std::int32_t w = 4, std::int32_t h = 3)
    {
        auto image = MemoryImage::create(w, h, file);
        source->addImage(n(file), image);
        return image;
    }

    // Where the cursor image is drawn, and which image, as the render logs it.
    static std::string drawnAt(vo::VObject& cursor)
    {
        test::RecordingRender render;
        cursor.show(render);
        std::string text;
        for (const auto& line : render.log()) {
            if (line.starts_with("translate ") || line.starts_with("drawImage"))
                text += (text.empty() ? "" : "; ") + line;
        }
        return text;
    }
};

TEST_F(CursorManagerTest, MakesAnImageAtTheGivenHotSpotOnceByName)
{
    addImage("hand.png", 5, 7);
    const auto cursor = CursorManager::CreateCursor(n("hand#3,2"), res);
    ASSERT_NE(cursor, nullptr);
    ASSERT_NE(std::dynamic_pointer_cast<vo::VImage>(cursor), nullptr);
    EXPECT_EQ(cursor->x, 3);
    EXPECT_EQ(cursor->y, 2);
    EXPECT_EQ(cursor->z, 0);
    EXPECT_EQ(cursor->getBounds().width, 5);
    EXPECT_EQ(cursor->getBounds().height, 7);
    EXPECT_EQ(drawnAt(*cursor), "translate 3,2; drawImage hand.png (0,0)-(5,7) <- (0,0)-(5,7)");

    // Kept under the name alone, whatever context asks next.
    EXPECT_EQ(CursorManager::CreateCursor(n("hand#3,2"), std::make_shared<engine::DataRes>("elsewhere")), cursor);
    EXPECT_EQ(CursorManager::CreateCursor(n("hand#3,2"), nullptr), cursor);
}

// An image cursor is an image element like any other: a component that registers its own class for "image"
// gets its cursors made by that class, at the hot spot, read once.
TEST_F(CursorManagerTest, AnImageCursorIsMadeByTheClassRegisteredForImages)
{
    const core::ScopeGuard restore([] { xml::VOFactory::add<vo::VImage>("image"); });
    xml::VOFactory::add<CountingCursor>("image");
    addImage("own.png");
    const auto cursor = std::dynamic_pointer_cast<CountingCursor>(CursorManager::CreateCursor(n("own#3,2"), res));
    ASSERT_NE(cursor, nullptr);
    EXPECT_EQ(cursor->reads, 1);
    EXPECT_EQ(cursor->x, 3);
    EXPECT_EQ(cursor->y, 2);
}

struct FileCase {
    const char* name;
    const char* file; // what the source is asked for
};

const FileCase fileCases[] = {
    {"arrow", "arrow.png"},         {"arrowUpper.PNG", "arrowUpper.PNG"}, // the ending in any letter case counts
    {"Mixed.Png#1,1", "Mixed.Png"}, {"pointer.gif", "pointer.gif.png"},   {"dotted.png.bak", "dotted.png.bak.png"},
};

TEST_F(CursorManagerTest, AddsPngOnlyWhenTheFileDoesNotEndInIt)
{
    for (const auto& c : fileCases) {
        addImage(c.file);
        EXPECT_NE(CursorManager::CreateCursor(n(c.name), res), nullptr) << c.name;
    }
}

struct HotSpotCase {
    const char* name;
    std::int32_t x;
    std::int32_t y;
};

const HotSpotCase hotSpotCases[] = {
    {"spot#0x10,0x8", 16, 8},
    {"spot#-1,-1", -1, -1},
    {"spot#5,6,7", 5, 6},                   // pieces after y are ignored
    {"spot#1,2#9,9", 1, 2},                 // and pieces after the second "#" piece
    {"spot", 0, 0},                         // no "#": the image's corner
    {"spot#0x1FFFFFFFF,4294967297", -1, 1}, // the low 32 bits of a 64-bit reading
};

TEST_F(CursorManagerTest, ReadsTheHotSpotInDecimalOrAfter0xInHexadecimal)
{
    addImage("spot.png");
    for (const auto& c : hotSpotCases) {
        const auto cursor = CursorManager::CreateCursor(n(c.name), res);
        ASSERT_NE(cursor, nullptr) << c.name;
        EXPECT_EQ(cursor->x, c.x) << c.name;
        EXPECT_EQ(cursor->y, c.y) << c.name;
    }
}

TEST_F(CursorManagerTest, MalformedHotSpotsFail)
{
    addImage("bad.png");
    EXPECT_THROW(CursorManager::CreateCursor(n("bad#1,x"), res), core::NumberFormatException);
    EXPECT_THROW(CursorManager::CreateCursor(n("bad#0X10,1"), res), core::NumberFormatException); // upper-case X
    EXPECT_THROW(CursorManager::CreateCursor(n("bad#,1"), res), core::NumberFormatException);
    EXPECT_THROW(CursorManager::CreateCursor(n("bad#5"), res), core::IndexOutOfBoundsException);
    EXPECT_THROW(CursorManager::CreateCursor(n("bad#"), res), core::IndexOutOfBoundsException);
}

TEST_F(CursorManagerTest, AMissingImageGivesNoCursorAndNothingIsKept)
{
    EXPECT_EQ(CursorManager::CreateCursor(n("late#1,1"), res), nullptr);
    EXPECT_EQ(CursorManager::CreateCursor(std::nullopt, res), nullptr);

    // Nothing was kept, so the image is looked for again once it exists.
    addImage("late.png");
    EXPECT_NE(CursorManager::CreateCursor(n("late#1,1"), res), nullptr);
}

TEST_F(CursorManagerTest, ADefinitionWithoutClassBecomesAnImageMadeFromIt)
{
    addImage("ring.png", 6, 6);
    auto definition = std::make_shared<xml::Attributes>();
    definition->set("src", n("ring.png"));
    definition->set("ax", "11");
    definition->set("ay", "12");
    res->setRefData(n("cursor1"), definition);

    const auto cursor = CursorManager::CreateCursor(n("cursor1"), res);
    ASSERT_NE(std::dynamic_pointer_cast<vo::VImage>(cursor), nullptr);
    EXPECT_EQ(definition->get("class"), std::optional<std::string>("image"));
    EXPECT_EQ(drawnAt(*cursor), "translate 11,12; drawImage ring.png (0,0)-(6,6) <- (0,0)-(6,6)");
    EXPECT_EQ(CursorManager::CreateCursor(n("cursor1"), res), cursor);
}

TEST_F(CursorManagerTest, ADefinedClassIsReadTwiceAndAnUnknownOneGivesNothing)
{
    auto counting = std::make_shared<xml::Attributes>();
    counting->set("class", "CountingCursor");
    res->setRefData(n("counted"), counting);
    const auto cursor = std::dynamic_pointer_cast<CountingCursor>(CursorManager::CreateCursor(n("counted"), res));
    ASSERT_NE(cursor, nullptr);
    EXPECT_EQ(cursor->reads, 2);

    auto unknown = std::make_shared<xml::Attributes>();
    unknown->set("class", n("nosuchcursor"));
    res->setRefData(n("unknown"), unknown);
    EXPECT_EQ(CursorManager::CreateCursor(n("unknown"), res), nullptr);
    // Not kept: once the class exists the definition makes a cursor.
    xml::VOFactory::add<CountingCursor>(n("nosuchcursor"));
    EXPECT_NE(CursorManager::CreateCursor(n("unknown"), res), nullptr);
}

TEST_F(CursorManagerTest, RepeatedSetCursorPassesUntilTheDefaultIsShown)
{
    addImage("busy.png");
    CursorManager::SetCursor(n("busy"));
    CursorManager::SetCursor(n("busy"));
    EXPECT_EQ(host->calls, (Calls{"setCursor"}));

    CursorManager::SetDefaultCursor();
    CursorManager::SetCursor(n("busy"));
    EXPECT_EQ(host->calls, (Calls{"setCursor", "setDefaultCursor", "setCursor"}));
    EXPECT_EQ(host->shown[0], host->shown[1]);

    // A cursor that cannot be made is shown as none and still counts as set.
    CursorManager::SetCursor(n("gone"), res);
    CursorManager::SetCursor(n("gone"), res);
    EXPECT_EQ(host->calls, (Calls{"setCursor", "setDefaultCursor", "setCursor", "setCursor null"}));
}

TEST_F(CursorManagerTest, TheDefaultCursorIsShownWhenSetOtherwiseTheHostsOwn)
{
    CursorManager::SetDefaultCursor();
    const auto arrow = std::make_shared<vo::VImage>(MemoryImage::create(2, 2), 0, 0, 0);
    CursorManager::SetDefaultCursor(arrow); // remembered, not shown
    EXPECT_EQ(host->calls, (Calls{"setDefaultCursor"}));
    CursorManager::SetDefaultCursor();
    EXPECT_EQ(host->calls, (Calls{"setDefaultCursor", "setCursor"}));
    EXPECT_EQ(host->shown.back(), arrow);

    CursorManager::SetCursors(false);
    CursorManager::SetCursors(true);
    EXPECT_EQ(host->calls, (Calls{"setDefaultCursor", "setCursor", "setCursors off", "setCursors on"}));
}

TEST_F(CursorManagerTest, WithoutAServiceShowingFails)
{
    CursorManager::Reset();
    EXPECT_EQ(CursorManager::getInstance(), nullptr);
    EXPECT_THROW(CursorManager::SetCursor(n("any"), res), core::NullPointerException);
    EXPECT_THROW(CursorManager::SetCursors(true), core::NullPointerException);
    EXPECT_THROW(CursorManager::SetDefaultCursor(), core::NullPointerException);
    EXPECT_TRUE(host->calls.empty());
}

TEST_F(CursorManagerTest, AfterResetOnlyKeptCursorsCanBeSetByName)
{
    addImage("kept.png");
    addImage("fresh.png");
    CursorManager::SetCursor(n("kept"));
    CursorManager::Reset();
    CursorManager::Init(host);
    CursorManager::SetDefaultCursor();

    CursorManager::SetCursor(n("kept"));
    EXPECT_THROW(CursorManager::SetCursor(n("fresh")), core::NullPointerException);
    EXPECT_EQ(host->calls, (Calls{"setCursor", "setDefaultCursor", "setCursor"}));
}

} // namespace
