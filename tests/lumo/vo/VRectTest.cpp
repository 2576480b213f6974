/*
 * Checks which colours a rectangle paints and in what order, by recording its render calls as
 * text. One test reads rectangles from attribute lists and runs the full show; the other builds
 * one with the constructor and calls draw directly. Both pass the log through bodyOf, so the
 * expected lists hold just colour and shape calls.
 */
#include "lumo/vo/VRect.h"

#include "lumo/engine/DataRes.h"
#include "lumo/engine/ScreenManager.h"
#include "lumo/test/AttributeList.h"
#include "lumo/test/RecordingRender.h"
#include "lumo/xml/Attributes.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace lumo;
using test::RecordingRender;
using vo::VRect;
using Lines = std::vector<std::string>;
using Settings = std::vector<std::pair<std::string, std::string>>;

// The drawing calls of the body, without the state handling of prepare and release.
Lines bodyOf(const RecordingRender& render)
{
    Lines body;
    for (const auto& line : render.log()) {
        // The space after setPaint keeps out longer call names with the same beginning.
        if (line.starts_with("fill") || line.starts_with("draw") || line.starts_with("setColor") ||
            line.starts_with("setPaint "))
            body.push_back(line);
    }
    return body;
}

struct RectCase {
    const char* what;
    Settings settings;
    Lines expected;
};

// The alpha byte decides, not the colour: 0x01000000 is almost invisible but still drawn, while
// 0xFF0000 has alpha 0 and is skipped.
const RectCase rectCases[] = {
    {"half-transparent fill, no border", {{"fill", "0x80FF0000"}}, {"setPaint 0x80ff0000", "fillRect (0,0) 20x10"}},
    {"a fill without alpha byte draws nothing", {{"fill", "0xFF0000"}}, {}},
    {"border only", {{"border", "-1"}}, {"setColor 0xffffffff", "drawRect (0,0) 20x10"}},
    {"fill first, then border",
     {{"fill", "0xFF00FF00"}, {"border", "0x01000000"}},
     {"setPaint 0xff00ff00", "fillRect (0,0) 20x10", "setColor 0x01000000", "drawRect (0,0) 20x10"}},
    // prepare scales the render; the body keeps the unscaled size.
    {"scaled", {{"fill", "0xFF000000"}, {"scale", "2"}}, {"setPaint 0xff000000", "fillRect (0,0) 20x10"}},
    {"nothing set", {}, {}},
};

TEST(VRect, DrawsOnlyTheColoursWhoseAlphaByteIsNotZero)
{
    engine::ScreenManager::setScreenSize(800, 600);
    const auto res = std::make_shared<engine::DataRes>();
    for (const auto& c : rectCases) {
        Settings settings{{"aw", "20"}, {"ah", "10"}};
        settings.insert(settings.end(), c.settings.begin(), c.settings.end());
        const auto a = test::attributes(settings);
        VRect rect;
        rect.init(a, res);
        rect.init(a, res);
        RecordingRender render;
        // The scaled case needs show, since draw alone would not go through prepare. A stack depth
        // of 0 afterwards proves that saved render states were restored.
        rect.show(render);
        EXPECT_EQ(bodyOf(render), c.expected) << c.what;
        EXPECT_EQ(render.stackDepth(), 0u) << c.what;
    }
}

TEST(VRect, SettersReplaceTheColoursTheConstructorGave)
{
    // The constructor's colour is the outline's, so the fill has to come from setFillColor. The
    // cast is needed because 0xFF0000FF is above the int32 maximum.
    VRect rect(vo::ZPoint(0, 0, 0), geom::Dimension(3, 4), static_cast<std::int32_t>(0xFF0000FFu));
    rect.setFillColor(static_cast<std::int32_t>(0x10000000u));
    RecordingRender render;
    rect.draw(render, 0, 0);
    EXPECT_EQ(bodyOf(render),
              (Lines{"setPaint 0x10000000", "fillRect (0,0) 3x4", "setColor 0xff0000ff", "drawRect (0,0) 3x4"}));

    rect.setColor(0);
    // Without this the lines of the first drawing, outline included, would still be in the log.
    render.clearLog();
    rect.draw(render, 0, 0);
    EXPECT_EQ(bodyOf(render), (Lines{"setPaint 0x10000000", "fillRect (0,0) 3x4"}));
}

} // namespace
