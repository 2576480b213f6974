/*
 * Draws progress bars into a recorder that logs render calls as text, then compares the logged
 * lines with the expected ones. Bars come from an attribute list through make, and their value
 * comes from that list, from set or from the animation calls. Where just the fill matters,
 * barWidth reads its width back out of the log; it recognises opaque green alone, so those tests
 * pass 0xFF00FF00 as the fill.
 */
#include "lumo/vo/VProgressBar.h"

#include "lumo/engine/DataRes.h"
#include "lumo/engine/ScreenManager.h"
#include "lumo/test/AttributeList.h"
#include "lumo/test/RecordingRender.h"
#include "lumo/xml/Attributes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace lumo;
using test::RecordingRender;
using vo::VProgressBar;
using Lines = std::vector<std::string>;
using Settings = std::vector<std::pair<std::string, std::string>>;

class VProgressBarTest : public ::testing::Test {
protected:
    std::shared_ptr<engine::DataRes> res = std::make_shared<engine::DataRes>();

    void SetUp() override { engine::ScreenManager::setScreenSize(800, 600); }

    std::shared_ptr<VProgressBar> make(const Settings& settings)
    {
        auto a = test::attributes(settings);
        auto bar = std::make_shared<VProgressBar>();
        // The same list is read a second time, so a reading that added to the first instead of
        // replacing it would show in the drawn lines.
        bar->init(a, res);
        bar->init(a, res);
        return bar;
    }

    // The width of the bar's fill, or -1 when nothing is filled in the fill colour.
    static std::int32_t barWidth(VProgressBar& bar)
    {
        RecordingRender render;
        bar.draw(render, 0, 0);
        const Lines& log = render.log();
        // The bound i + 1 < size keeps log[i + 1] valid and, unlike size - 1, does not wrap round
        // on an empty log.
        for (std::size_t i = 0; i + 1 < log.size(); ++i) {
            if (log[i] == "setPaint 0xff00ff00") {
                const std::string& fill = log[i + 1];
                // In "fillRect (0,0) 50x8" the number starts two characters after the place of ")
                // " and ends at the x, giving 50. A fill of width 0 is still logged and gives 0,
                // which is distinct from -1.
                const auto from = fill.find(") ") + 2;
                return std::stoi(fill.substr(from, fill.find('x', from) - from));
            }
        }
        return -1;
    }
};

TEST_F(VProgressBarTest, DrawsBackgroundBarAndOutlineInThatOrder)
{
    const auto bar =
        make({{"aw", "101"}, {"ah", "8"}, {"value", "0.5"}, {"fill", "0xFF00FF00"}, {"border", "0xFF000000"}});
    RecordingRender render;
    bar->draw(render, 0, 0);
    Lines body;
    for (const auto& line : render.log()) {
        if (line.starts_with("fill") || line.starts_with("draw") || line.starts_with("set"))
            body.push_back(line);
    }
    // No "bg": opaque white. 101 × 0.5 = 50.5, truncated.
    EXPECT_EQ(body, (Lines{"setColor 0xffffffff", "fillRect (0,0) 101x8", "setPaint 0xff00ff00", "fillRect (0,0) 50x8",
                           "setColor 0xff000000", "drawRect (0,0) 101x8"}));
}

TEST_F(VProgressBarTest, TransparentColoursAreLeftOut)
{
    // With the value at 1, a missing fill can't be put down to zero width. 0xFF00FF has six
    // digits, so its alpha byte is 0.
    const auto bar = make({{"aw", "10"}, {"ah", "4"}, {"value", "1"}, {"bg", "0x00FFFFFF"}, {"fill", "0xFF00FF"}});
    RecordingRender render;
    bar->draw(render, 0, 0);
    for (const auto& line : render.log())
        EXPECT_FALSE(line.starts_with("fill") || line.starts_with("draw")) << line;
}

struct WidthCase {
    const char* what;
    std::int32_t width;
    float value;
    std::int32_t expected;
};

const WidthCase widthCases[] = {
    {"half of 101, truncated", 101, 0.5f, 50}, {"above 1 fills the whole width", 101, 1.7f, 101},
    {"below 0 fills nothing", 101, -3.0f, 0},  {"negative zero", 101, -0.0f, 0},
    {"a third of 100", 100, 1.0f / 3.0f, 33},  {"just below 1", 200, 0.999f, 199},
};

TEST_F(VProgressBarTest, SetClampsAndTheBarWidthIsTruncated)
{
    for (const auto& c : widthCases) {
        auto bar = make({{"fill", "0xFF00FF00"}});
        bar->setSize(c.width, 5);
        bar->set(c.value);
        EXPECT_EQ(barWidth(*bar), c.expected) << c.what;
    }
}

TEST_F(VProgressBarTest, AnimatesAsAnAnimatedAndIgnoresNaN)
{
    auto bar = make({{"aw", "80"}, {"ah", "5"}, {"fill", "0xFF00FF00"}});
    core::Animated& animated = *bar;
    animated.animate(0.25f);
    EXPECT_EQ(barWidth(*bar), 20);
    // NaN must leave the 0.25 × 80 = 20 pixels standing; finish then takes the bar to its full 80.
    bar->set(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(barWidth(*bar), 20);
    animated.finish();
    EXPECT_EQ(barWidth(*bar), 80);
}

TEST_F(VProgressBarTest, DrawsWhereARectWithTheSamePositionDraws)
{
    // A zero background and no fill leave just the outline, which is what the rectangle draws too.
    const auto bar = make({{"ax", "100"}, {"ay", "500"}, {"aw", "30"}, {"ah", "6"}, {"bg", "0"}, {"border", "-1"}});
    const auto a = test::attributes({{"ax", "100"}, {"ay", "500"}, {"aw", "30"}, {"ah", "6"}, {"border", "-1"}});
    vo::VRect rect;
    rect.init(a, res);
    rect.init(a, res);

    RecordingRender barRender;
    RecordingRender rectRender;
    bar->show(barRender);
    rect.show(rectRender);
    EXPECT_EQ(barRender.log(), rectRender.log());
    // Two objects that both ignored their position would also log the same lines, so the
    // translation is looked for separately.
    EXPECT_NE(std::find(barRender.log().begin(), barRender.log().end(), "translate 100,500"), barRender.log().end());
}

} // namespace
