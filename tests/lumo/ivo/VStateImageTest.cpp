#include "lumo/ivo/VStateImage.h"

#include "lumo/core/Exceptions.h"
#include "lumo/engine/DataRes.h"
#include "lumo/image/FramedImage.h"
#include "lumo/ivo/VColorStateImage.h"
#include "lumo/test/AttributeList.h"
#include "lumo/test/InstalledSource.h"
#include "lumo/test/LogCapture.h"
#include "lumo/test/MemoryImage.h"
#include "lumo/test/RecordingRender.h"
#include "lumo/xml/Attributes.h"
#include "lumo/xml/VOFactory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using lumo::engine::DataRes;
using lumo::ivo::VColorStateImage;
using lumo::ivo::VStateImage;
using lumo::test::attributes;
using Pairs = lumo::test::AttributePairs;
using lumo::test::MemoryImage;
using lumo::test::RecordingRender;
using lumo::xml::Attributes;
using Lines = std::vector<std::string>;

namespace {

// Only the image draws, not the state changes around them.
Lines drawn(const RecordingRender& render)
{
    Lines lines;
    for (const std::string& line : render.log()) {
        if (line.rfind("drawImage", 0) == 0)
            lines.push_back(line);
    }
    return lines;
}

// "sheet8.png": 8 frames of 10 × 10 in a row; "sheet27.png": 27 frames of 10 × 10 on a 9 × 3 grid;
// "white.png": 4 × 3 opaque white.
class StateImageTest : public testing::Test {
protected:
    lumo::test::InstalledSource source;
    std::shared_ptr<DataRes> res = std::make_shared<DataRes>();
    std::shared_ptr<MemoryImage> sheet8 = MemoryImage::create(80, 10, "sheet8");
    std::shared_ptr<MemoryImage> sheet27 = MemoryImage::create(90, 30, "sheet27");

    void SetUp() override
    {
        source->addImage("sheet8.png", sheet8);
        source->addImage("sheet27.png", sheet27);
        source->addImage("white.png", MemoryImage::filled(4, 3, static_cast<std::int32_t>(0xFFFFFFFF), "white"));
        lumo::xml::VOFactory::add<VStateImage>("stateimage");
        lumo::xml::VOFactory::add<VColorStateImage>("colorstateimage");
    }

    template <class T>
    std::shared_ptr<T> made(Pairs pairs)
    {
        auto a = attributes(pairs);
        auto object = std::make_shared<T>();
        object->init(a, res);
        object->init(a, res);
        return object;
    }
};

using VStateImageTest = StateImageTest;

TEST_F(VStateImageTest, SetStateReportsWhetherTheGroupChanged)
{
    struct Case {
        const char* states;
        std::int32_t to;
        bool changed;
    };
    // From the initial state 1, one step each, in order: two groups map the states to 0, 0, 1, 1, three to
    // 0, 1, 1, 2, one to 0 throughout.
    const std::vector<std::pair<const char*, std::vector<std::pair<std::int32_t, bool>>>> runs = {
        {"2", {{0, false}, {2, true}, {3, false}, {3, false}, {1, true}}},
        {"3", {{2, false}, {3, true}, {0, true}, {1, true}}},
        {"4", {{1, false}, {0, true}, {3, true}}},
        {"1", {{0, false}, {3, false}}},
        {"0", {{2, false}}}, // no groups counts as one
    };
    for (const auto& [states, steps] : runs) {
        auto image = made<VStateImage>({{"src", "sheet8.png"}, {"cols", "8"}, {"states", states}});
        for (const auto& [to, changed] : steps) {
            EXPECT_EQ(image->setState(to), changed) << states << " groups, to " << to;
            EXPECT_EQ(image->getState(), to);
        }
        EXPECT_THROW(image->setState(4), lumo::core::IndexOutOfBoundsException);
        EXPECT_THROW(image->setState(-1), lumo::core::IndexOutOfBoundsException);
    }
}

TEST_F(VStateImageTest, DrawsTheGroupOfTheState)
{
    // 8 frames in 4 groups: 2 per group, a group drawn as its first frame (state 2: frame 4).
    auto single = made<VStateImage>({{"src", "sheet8.png"}, {"cols", "8"}, {"states", "4"}});
    EXPECT_EQ(single->getStateFrames(), 2);
    EXPECT_EQ(single->getBounds().width, 10);
    single->setState(2);
    RecordingRender render;
    single->draw(render, 0, 0);
    EXPECT_EQ(drawn(render), (Lines{"drawImage sheet8 (0,0)-(10,10) <- (40,0)-(50,10)"}));
    EXPECT_EQ(render.stackDepth(), 0u);

    // 27 frames in 3 groups of 9: state 3 is a nine-piece panel of frames 18..26 over the object's size, also
    // when the object is scaled (the render is scaled already).
    auto panel = made<VStateImage>(
        {{"src", "sheet27.png"}, {"cols", "9"}, {"rows", "3"}, {"states", "3"}, {"aw", "45"}, {"ah", "32"}});
    EXPECT_EQ(panel->getStateFrames(), 9);
    EXPECT_EQ(panel->getBounds().width, 45); // "aw" wins over the frame width
    panel->setState(3);
    panel->scaleTo(2.0f, 2.0f);
    RecordingRender expected;
    lumo::image::FramedImage reference(sheet27, 9, 3);
    reference.tileRect3x3(expected, 0, 0, 45, 32, 18, 21, 24);
    RecordingRender actual;
    panel->draw(actual, 0, 0);
    EXPECT_EQ(drawn(actual), drawn(expected));
    EXPECT_NE(drawn(actual).front().find("<- (0,20)"), std::string::npos) << drawn(actual).front();

    // Groups of 3 are a stretched row.
    auto row = made<VStateImage>({{"src", "sheet27.png"}, {"cols", "9"}, {"rows", "3"}, {"states", "9"}, {"aw", "50"}});
    EXPECT_EQ(row->getStates(), 4);
    EXPECT_EQ(row->getStateFrames(), 6);
    auto strip =
        made<VStateImage>({{"src", "sheet8.png"}, {"cols", "6"}, {"frames.count", "6"}, {"states", "2"}, {"aw", "50"}});
    EXPECT_EQ(strip->getStateFrames(), 3);
    strip->setState(2);
    RecordingRender rowExpected;
    lumo::image::FramedImage rowReference(sheet8, 6, 1);
    rowReference.tileRow3x1(rowExpected, 0, 0, 50, strip->getBounds().height, 3);
    RecordingRender rowActual;
    strip->draw(rowActual, 0, 0);
    EXPECT_EQ(drawn(rowActual), drawn(rowExpected));

    // Without an image nothing is drawn or hit.
    lumo::test::LogCapture log; // the hit test writes debug lines
    auto empty = made<VStateImage>({{"aw", "10"}, {"ah", "10"}});
    RecordingRender none;
    empty->draw(none, 0, 0);
    EXPECT_TRUE(none.log().empty());
    EXPECT_FALSE(empty->hitAlpha(1, 1, 0));
    EXPECT_FALSE(empty->hitAlpha(0, 0, 5, 5, 0));
}

TEST_F(VStateImageTest, HitsTheAlphaOfTheGroupsFirstFrame)
{
    sheet8->setRGB(2, 3, static_cast<std::int32_t>(0xFF000000));  // frame 0 at (2, 3)
    sheet8->setRGB(42, 3, static_cast<std::int32_t>(0xFF000000)); // frame 4 at (2, 3)
    auto image =
        made<VStateImage>({{"src", "sheet8.png"}, {"cols", "8"}, {"states", "4"}, {"ax", "100"}, {"ay", "50"}});
    lumo::test::LogCapture log;
    EXPECT_FALSE(image->hitAlpha(102, 53, 0)); // state 1: frame 2 holds nothing
    image->setState(2);
    EXPECT_TRUE(image->hitAlpha(102, 53, 0));
    EXPECT_FALSE(image->hitAlpha(102, 53, 0xFF));
    EXPECT_FALSE(image->hitAlpha(99, 53, 0));
    EXPECT_TRUE(image->hitAlpha(100, 50, 5, 5, 0));
    EXPECT_FALSE(image->hitAlpha(103, 50, 5, 5, 0));
    const std::string text = log.text();
    EXPECT_NE(text.find("[X]HIT [102,53] -> "), std::string::npos) << text;
    EXPECT_NE(text.find("[ ]HIT [99,53] -> "), std::string::npos) << text;
    EXPECT_NE(text.find("btrans [102,53] -> "), std::string::npos) << text;
}

// --- colour state images ---

class VColorStateImageTest : public StateImageTest {
protected:
    // Exposes the tinted copy.
    class Probe : public VColorStateImage {
    public:
        const std::shared_ptr<lumo::core::Image>& tint() const { return cache; }
    };
};

TEST_F(VColorStateImageTest, TwoColoursTintOverAndPressed)
{
    auto image = made<Probe>({{"src", "white.png"}, {"colors", "0 0xFFFF0000"}});
    RecordingRender render;
    image->draw(render, 0, 0); // before any change: the plain image
    EXPECT_EQ(drawn(render), (Lines{"drawImage white (0,0)-(4,3) <- (0,0)-(4,3)"}));

    struct Step {
        std::int32_t to;
        bool changed;
        bool tinted;
    };
    constexpr Step steps[] = {{0, false, false}, {2, true, true},  {3, false, true},
                              {3, false, true},  {1, true, false}, {3, true, true}};
    for (const auto& s : steps) {
        EXPECT_EQ(image->setState(s.to), s.changed) << "to " << s.to;
        RecordingRender r;
        image->draw(r, 0, 0);
        const Lines lines = drawn(r);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines.front().find("drawImage white") == std::string::npos, s.tinted) << lines.front();
        if (s.tinted) {
            EXPECT_EQ(static_cast<std::uint32_t>(image->tint()->getRGB(3, 2)), 0xFFFF0000u);
            EXPECT_EQ(r.stackDepth(), 0u);
        }
    }
    // The source image itself stays white.
    EXPECT_EQ(static_cast<std::uint32_t>(image->tint()->getRGB(0, 0)), 0xFFFF0000u);
}

TEST_F(VColorStateImageTest, CacheIsRepaintedOnlyForANewTint)
{
    auto image = made<Probe>({{"src", "white.png"}, {"colors", "0 0xFF00FF00 0xFFFF0000"}});
    RecordingRender render;
    image->setState(2);
    image->draw(render, 0, 0);
    const std::shared_ptr<lumo::core::Image> first = image->tint();
    auto* pixels = dynamic_cast<MemoryImage*>(first.get());
    ASSERT_NE(pixels, nullptr);
    pixels->setRGB(0, 0, 0x12345678); // a mark that a repaint would wipe
    EXPECT_FALSE(image->setState(1)); // the same colour (three colours map the states to 0, 1, 1, 2)
    image->draw(render, 0, 0);
    EXPECT_TRUE(image->setState(0)); // no tint: the plain image, the cache left alone
    image->draw(render, 0, 0);
    EXPECT_TRUE(image->setState(2)); // the tint the cache holds
    image->draw(render, 0, 0);
    EXPECT_EQ(image->tint(), first);
    EXPECT_EQ(pixels->getRGB(0, 0), 0x12345678);
    EXPECT_TRUE(image->setState(3)); // a new tint
    image->draw(render, 0, 0);
    EXPECT_EQ(image->tint(), first);
    EXPECT_EQ(static_cast<std::uint32_t>(pixels->getRGB(0, 0)), 0xFFFF0000u);
}

TEST_F(VColorStateImageTest, MissingColoursDropTheElementWhenRead)
{
    lumo::test::LogCapture log;
    EXPECT_EQ(lumo::xml::VOFactory::Create("colorstateimage", attributes({{"src", "white.png"}}), res), nullptr);
    EXPECT_NE(log.text().find("colors"), std::string::npos) << log.text();
    EXPECT_THROW(made<VColorStateImage>({{"src", "white.png"}, {"colors", ""}}), lumo::core::NumberFormatException);

    // Made in code without colours, a change of state fails at once rather than reading past the list.
    VColorStateImage bare;
    EXPECT_THROW(bare.setState(2), lumo::core::NullPointerException);
    EXPECT_FALSE(bare.setState(1));
}

} // namespace
