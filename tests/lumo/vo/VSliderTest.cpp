/*
 * Exercises a slider by sending it mouse and key events, setting or animating its value, and
 * drawing it into a recorder. The fixture installs small in-memory images and a fake screen; make
 * reads a slider and puts it under that screen, whose received list then shows which events the
 * slider sent. Drawing tests go through drawn, which turns source rectangles back into frame
 * numbers, so the expected lists can name frames of the track. Pixel numbers in the tests follow
 * from the standard settings unless a test appends or replaces some.
 */
#include "lumo/vo/VSlider.h"

#include "lumo/engine/DataRes.h"
#include "lumo/engine/ScreenManager.h"
#include "lumo/event/KeyCodes.h"
#include "lumo/event/KeyEvent.h"
#include "lumo/event/LUMOEvent.h"
#include "lumo/event/MouseEvent.h"
#include "lumo/image/ImageSet.h"
#include "lumo/test/AttributeList.h"
#include "lumo/test/InstalledSource.h"
#include "lumo/test/LogCapture.h"
#include "lumo/test/MemoryImage.h"
#include "lumo/test/RecordingRender.h"
#include "lumo/vo/VFramedSlider.h"
#include "lumo/xml/Attributes.h"
#include "lumo/xml/VOFactory.h"

#include "ContainerTestObjects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace lumo;
using test::MemoryImage;
using test::RecordingRender;
using test::scene::FakeScreen;
using Settings = std::vector<std::pair<std::string, std::string>>;

// The drawImage lines of one image as "dx:frame/width" (frames of 16 × 8 in rows of cols), and the other
// images' lines as they stand.
std::vector<std::string> drawn(const RecordingRender& render, std::int32_t cols)
{
    std::vector<std::string> found;
    for (const auto& line : render.log()) {
        char name[64];
        std::int32_t dx1, dy1, dx2, dy2, sx1, sy1, sx2, sy2;
        // The limit of 63 leaves room for the terminating null in name. Lines that don't yield
        // nine fields are other calls and are skipped.
        if (std::sscanf(line.c_str(), "drawImage %63s (%d,%d)-(%d,%d) <- (%d,%d)-(%d,%d)", name, &dx1, &dy1, &dx2, &dy2,
                        &sx1, &sy1, &sx2, &sy2) != 9)
            continue;
        if (std::string(name) != "track")
            found.push_back(line);
        else
            found.push_back(std::to_string(dx1) + ":" + std::to_string(sx1 / 16 + sy1 / 8 * cols) + "/" +
                            std::to_string(sx2 - sx1));
    }
    return found;
}

class VSliderTest : public testing::Test {
protected:
    test::InstalledSource source;
    test::LogCapture log;
    std::shared_ptr<engine::DataRes> res = std::make_shared<engine::DataRes>();
    // The fixture owns the screen, and make passes sliders just its raw pointer. Its received list
    // is what the event counts are taken from.
    std::shared_ptr<FakeScreen> screen = std::make_shared<FakeScreen>();

    // 200 wide with margins of 20 at (50, 40); the track is 6 × 3 frames of 16 × 8, the pointer 3 frames of
    // 8 × 12.
    const Settings standard{{"src", "track.png"}, {"cols", "6"},          {"rows", "3"}, {"aw", "200"},
                            {"left", "0.1"},      {"right", "0.1"},       {"ax", "50"},  {"ay", "40"},
                            {"eventid", "9"},     {"pointer", "ptr.png"}, {"prows", "3"}};

    void SetUp() override
    {
        // Sizes given as fractions of the screen depend on this, such as w = 0.25 becoming 200
        // pixels.
        engine::ScreenManager::setScreenSize(800, 600);
        xml::VOFactory::add<vo::VSlider>("slider");
        const auto opaque = static_cast<std::int32_t>(0xFF000000u);
        // Each track image carries the name "track" whatever its file, since drawn recognises
        // track lines by that name. Widths of 16, 32, 48 and 96 give 1, 2, 3 and 6 columns of 16;
        // the height of 24 gives 3 rows of 8.
        source->addImage("track.png", MemoryImage::filled(96, 24, opaque, "track"));
        source->addImage("track1.png", MemoryImage::filled(16, 24, opaque, "track"));
        source->addImage("track2.png", MemoryImage::filled(32, 24, opaque, "track"));
        source->addImage("track3.png", MemoryImage::filled(48, 24, opaque, "track"));
        source->addImage("ptr.png", MemoryImage::filled(8, 36, opaque, "ptr"));
    }

    // The screen size is static state, so it is put back before another test runs.
    void TearDown() override { engine::ScreenManager::Reset(); }

    // Read twice, as a container does, under the fake screen.
    template <class T = vo::VSlider>
    std::shared_ptr<T> make(const Settings& settings)
    {
        auto slider = std::make_shared<T>();
        const auto a = test::attributes(settings);
        slider->init(a, res);
        slider->init(a, res);
        // The parent is set after reading, so anything in the received list comes from later
        // calls.
        slider->setParent(screen.get());
        return slider;
    }

    std::size_t eventsSent() const
    {
        // The screen may receive other kinds of events; the cast gives null for those and they are
        // not counted.
        return static_cast<std::size_t>(
            std::count_if(screen->received.begin(), screen->received.end(),
                          [](const auto& e) { return std::dynamic_pointer_cast<event::LUMOEvent>(e) != nullptr; }));
    }

    static std::shared_ptr<event::MouseEvent> mouse(std::int32_t id, std::int32_t x, std::int32_t y)
    {
        return std::make_shared<event::MouseEvent>(nullptr, id, 0, 0, x, y, 1);
    }
};

// --- input ---

struct MouseCase {
    const char* what;
    std::int32_t id;
    std::int32_t offset; // from the slider's left edge
    // The value afterwards is (offset - 20) / 160, clamped: 60 gives 40 / 160 = 0.25, while 2
    // gives a negative result and so 0, and 199 gives 179 / 160 and so 1.
    float value;
    // A release still counts one event although the value stays at 0.3, so the number of events
    // does not tell whether the value moved.
    std::size_t events;
};

// From 0.3, on a slider 200 wide with margins of 20.
const MouseCase mouseCases[] = {
    {"press at the left margin", event::MouseEvent::MOUSE_PRESSED, 20, 0.0f, 1},
    {"press at the right margin", event::MouseEvent::MOUSE_PRESSED, 180, 1.0f, 1},
    {"press in the middle", event::MouseEvent::MOUSE_PRESSED, 100, 0.5f, 1},
    {"press a quarter along", event::MouseEvent::MOUSE_PRESSED, 60, 0.25f, 1},
    {"press inside the left margin", event::MouseEvent::MOUSE_PRESSED, 2, 0.0f, 1},
    {"press inside the right margin", event::MouseEvent::MOUSE_PRESSED, 199, 1.0f, 1},
    {"drag", event::MouseEvent::MOUSE_DRAGGED, 140, 0.75f, 1},
    {"a move changes nothing", event::MouseEvent::MOUSE_MOVED, 60, 0.3f, 0},
    {"a release activates without moving", event::MouseEvent::MOUSE_RELEASED, 60, 0.3f, 1},
};

TEST_F(VSliderTest, PressesAndDragsSetTheValueBetweenTheMarginsAndSendTheEvent)
{
    for (const auto& c : mouseCases) {
        // A new slider for each case keeps the value and the SELECTED state of one case out of the
        // next.
        const auto slider = make(standard);
        slider->setValue(0.3f);
        screen->received.clear();
        // Mouse positions are absolute, so the slider's ax of 50 is added; y = 44 lies just below
        // its top edge at 40.
        const auto e = mouse(c.id, 50 + c.offset, 44);
        slider->dispatch(e);
        EXPECT_FLOAT_EQ(slider->getValue(), c.value) << c.what;
        EXPECT_EQ(eventsSent(), c.events) << c.what;
        if (c.events > 0) {
            EXPECT_EQ(screen->received.back()->getID(), 9) << c.what;
            EXPECT_EQ(slider->getState(), ivo::IVOHandler::State::SELECTED) << c.what;
        }
    }
}

TEST_F(VSliderTest, PressOutsideTheSliderIsNotTaken)
{
    const auto slider = make(standard);
    slider->setValue(0.3f);
    // The slider ends at 50 + 200 = 250, so x = 300 misses it. The received list was not cleared
    // here, so the count of 0 also shows that setValue sends nothing.
    EXPECT_FALSE(slider->dispatch(mouse(event::MouseEvent::MOUSE_PRESSED, 300, 44)));
    EXPECT_FLOAT_EQ(slider->getValue(), 0.3f);
    EXPECT_EQ(eventsSent(), 0u);
}

TEST_F(VSliderTest, WithoutRoomBetweenTheMarginsAPressKeepsTheValue)
{
    Settings settings = standard;
    // These come after the standard margins of the same names and must win over them. They take
    // 100 and 120 of the 200 pixels, leaving a negative span to divide by.
    settings.emplace_back("left", "0.5");
    settings.emplace_back("right", "0.6");
    const auto slider = make(settings);
    slider->setValue(0.3f);
    // The press is at offset 70. With the standard margins it would give 50 / 160 = 0.3125, so 0.3
    // proves that the value was left alone. The press is still taken and sends its event.
    EXPECT_TRUE(slider->dispatch(mouse(event::MouseEvent::MOUSE_PRESSED, 120, 44)));
    EXPECT_FLOAT_EQ(slider->getValue(), 0.3f);
    EXPECT_EQ(eventsSent(), 1u);
}

struct KeyCase {
    const char* what;
    float from;
    std::int32_t id;
    std::int32_t code;
    float value;
    // One flag stands for three results that must agree: dispatch returns true, the event is
    // consumed and one event reaches the screen.
    bool taken;
};

// An arrow moves the value by 0.1 and the result is clamped, so 0.95 + 0.1 ends at 1. Enter is
// taken and sends the event without a step.
const KeyCase keyCases[] = {
    {"Right", 0.5f, event::KeyEvent::KEY_RELEASED, event::VK_RIGHT, 0.6f, true},
    {"Left", 0.5f, event::KeyEvent::KEY_RELEASED, event::VK_LEFT, 0.4f, true},
    {"Right clamps at 1", 0.95f, event::KeyEvent::KEY_RELEASED, event::VK_RIGHT, 1.0f, true},
    {"Left clamps at 0", 0.05f, event::KeyEvent::KEY_RELEASED, event::VK_LEFT, 0.0f, true},
    {"only releases count", 0.5f, event::KeyEvent::KEY_PRESSED, event::VK_RIGHT, 0.5f, false},
    {"Up is not a slider key", 0.5f, event::KeyEvent::KEY_RELEASED, event::VK_UP, 0.5f, false},
    {"Enter activates as on any button", 0.5f, event::KeyEvent::KEY_RELEASED, event::VK_ENTER, 0.5f, true},
};

TEST_F(VSliderTest, ArrowKeysStepTheValueAndSendTheEvent)
{
    for (const auto& c : keyCases) {
        const auto slider = make(standard);
        slider->setValue(c.from);
        screen->received.clear();
        const auto e = std::make_shared<event::KeyEvent>(nullptr, c.id, c.code);
        EXPECT_EQ(slider->dispatch(e), c.taken) << c.what;
        EXPECT_EQ(e->isConsumed(), c.taken) << c.what;
        EXPECT_FLOAT_EQ(slider->getValue(), c.value) << c.what;
        EXPECT_EQ(eventsSent(), c.taken ? 1u : 0u) << c.what;
    }
}

TEST_F(VSliderTest, FiveRightsFromTheMiddleReachTheEndAndStay)
{
    const auto slider = make(standard);
    slider->setValue(0.5f);
    for (int i = 0; i < 5; ++i)
        slider->dispatch(std::make_shared<event::KeyEvent>(nullptr, event::KeyEvent::KEY_RELEASED, event::VK_RIGHT));
    // The comparison is exact on purpose: five float steps of 0.1 must end on 1 itself, neither
    // just short of it nor beyond.
    EXPECT_EQ(slider->getValue(), 1.0f);
    EXPECT_EQ(eventsSent(), 5u);
}

TEST_F(VSliderTest, ValuesAreClampedAndAnAnimationMovesThem)
{
    constexpr float inf = std::numeric_limits<float>::infinity();
    // One slider runs through the whole list, so order matters: NaN follows infinity, which left
    // 1, and the 0 expected for it shows that NaN sets the value instead of being ignored.
    const std::pair<float, float> cases[] = {{-0.5f, 0.0f}, {0.0f, 0.0f}, {0.25f, 0.25f}, {1.0f, 1.0f},
                                             {7.0f, 1.0f},  {-inf, 0.0f}, {inf, 1.0f},    {std::nanf(""), 0.0f}};
    const auto slider = make(standard);
    for (const auto& [given, kept] : cases) {
        slider->setValue(given);
        EXPECT_EQ(slider->getValue(), kept) << given;
    }
    // Moving the value by animation is silent, as setValue is; the event comes once, from finish.
    slider->animate(0.3f);
    EXPECT_FLOAT_EQ(slider->getValue(), 0.3f);
    EXPECT_EQ(eventsSent(), 0u);
    slider->finish();
    EXPECT_EQ(eventsSent(), 1u);
}

TEST_F(VSliderTest, WithoutATrackItDrawsNothingButStillTakesInput)
{
    const auto slider = make({{"aw", "100"}, {"ah", "10"}});
    RecordingRender render;
    slider->draw(render, 0, 0);
    EXPECT_TRUE(drawn(render, 1).empty());
    // No margins are given, so the full 100 pixels are the span and x = 25 is 0.25. The missing
    // track image must not affect this.
    slider->dispatch(mouse(event::MouseEvent::MOUSE_PRESSED, 25, 5));
    EXPECT_FLOAT_EQ(slider->getValue(), 0.25f);
}

// --- drawing ---

TEST_F(VSliderTest, DrawsTheTrackTheFilledPartAndThePointerAtTheValue)
{
    const auto slider = make(standard);
    slider->setValue(0.5f);
    // The state selects the row, so frames start at 2 × 6 = 12; columns 0 to 2 are the empty track
    // and columns 3 to 5 the filled part.
    slider->getHandler().set(2);
    RecordingRender render;
    slider->draw(render, 0, 0);

    // Over: row 2 of the track; the empty track from frame 12, the filled part from frame 15 up to
    // 20 + 0.5 × 160 = 100 pixels; the pointer's frame 2 centred there, its middle on the track's.
    // Each row is its left frame (16), the middle frame in pieces of 16 with a shorter last one, its right frame:
    // 200 = 16 + 10 × 16 + 8 + 16 and 100 = 16 + 4 × 16 + 4 + 16.
    const std::vector<std::string> expected = {
        "0:12/16",   "16:13/16",  "32:13/16",
        "48:13/16",  "64:13/16",  "80:13/16",
        "96:13/16",  "112:13/16", "128:13/16",
        "144:13/16", "160:13/16", "176:13/8",
        "184:14/16", "0:15/16",   "16:16/16",
        "32:16/16",  "48:16/16",  "64:16/16",
        "80:16/4",   "84:17/16",  "drawImage ptr (96,-2)-(104,10) <- (0,24)-(8,36)",
    };
    // Order counts as well as content: the filled part must come after the empty track it covers,
    // and the pointer last, on top of both. Its y of -2 is the track's middle at 4 less half of
    // its height of 12.
    EXPECT_EQ(drawn(render, 6), expected);
    EXPECT_EQ(render.stackDepth(), 0u);
}

TEST_F(VSliderTest, StatePicksTheRowUpToTheLastOne)
{
    const std::int32_t firstFrame[] = {0, 6, 12, 12}; // three rows: SELECTED shares the last
    const auto slider = make(standard);
    for (std::int32_t s = 0; s < 4; ++s) {
        slider->getHandler().set(s);
        RecordingRender render;
        slider->draw(render, 0, 0);
        const auto lines = drawn(render, 6);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.front(), "0:" + std::to_string(firstFrame[s]) + "/16") << "state " << s;
        // The pointer at the value 0 (the left margin, 20) shows the same row, as far as it has frames.
        const std::int32_t sy = 12 * std::min(firstFrame[s] / 6, 2);
        EXPECT_EQ(lines.back(),
                  "drawImage ptr (16,-2)-(24,10) <- (0," + std::to_string(sy) + ")-(8," + std::to_string(sy + 12) + ")")
            << "state " << s;
    }
}

TEST_F(VSliderTest, TileGransSnapsThePointerToWholeTrackFrames)
{
    Settings settings = standard;
    settings.emplace_back("tile.grans", "true");
    const auto slider = make(settings);
    // The state is left as it was after reading, and the frames show that this is row 1: frame 11
    // is 6 + 5, and the pointer's source starts at y = 12.
    slider->setValue(0.5f); // 100 pixels, snapped to 96
    RecordingRender render;
    slider->draw(render, 0, 0);
    const auto lines = drawn(render, 6);
    // The pointer is 8 wide and centred on 96, so it starts at 92.
    EXPECT_EQ(lines.back(), "drawImage ptr (92,-2)-(100,10) <- (0,12)-(8,24)");
    // The last line is the pointer, so the one before it is the right end of the filled part: 80 +
    // 16 = 96.
    EXPECT_EQ(lines[lines.size() - 2], "80:11/16") << "the filled part ends on the snapped place";
}

struct ColumnCase {
    const char* what;
    // The cols setting must stay second, because the test reads the column count from settings[1]
    // to number the frames.
    Settings settings;
    std::vector<std::string> expected;
};

// With no aw the slider is one frame wide, so half of 16 fills 8 pixels. At 200 wide half would be
// 100, but the fill stops at the frame's 16. With three columns, 40 = 16 + 8 + 16, and no frames
// are left for a filled part.
const ColumnCase columnCases[] = {
    {"one column: the whole frame, no filled part", {{"src", "track1.png"}, {"cols", "1"}, {"rows", "3"}}, {"0:0/16"}},
    {"two columns: the filled part of frame 1 up to the value",
     {{"src", "track2.png"}, {"cols", "2"}, {"rows", "3"}},
     {"0:0/16", "0:1/8"}},
    {"two columns on a wide slider: the fill stays inside its frame",
     {{"src", "track2.png"}, {"cols", "2"}, {"rows", "3"}, {"aw", "200"}},
     {"0:0/16", "0:1/16"}},
    {"three columns: the empty track only",
     {{"src", "track3.png"}, {"cols", "3"}, {"rows", "3"}, {"aw", "40"}},
     {"0:0/16", "16:1/8", "24:2/16"}},
};

TEST_F(VSliderTest, TrackColumnsDecideHowTheTrackAndTheFillAreDrawn)
{
    for (const auto& c : columnCases) {
        const auto slider = make(c.settings);
        slider->setValue(0.5f);
        slider->getHandler().set(0);
        RecordingRender render;
        slider->draw(render, 0, 0);
        std::vector<std::string> lines;
        const std::int32_t cols = std::stoi(c.settings[1].second);
        for (const auto& line : drawn(render, cols))
            lines.push_back(line);
        // Disabled: row 0, frames numbered across this image's own columns.
        EXPECT_EQ(lines, c.expected) << c.what;
    }
}

// --- reading from attribute sets ---

TEST_F(VSliderTest, ReadsItsLayoutAndGrowsToThePointer)
{
    const auto slider = make({{"src", "track.png"},
                              {"cols", "6"},
                              {"rows", "3"},
                              {"w", "0.25"},
                              {"value", "1.5"},
                              {"pointer", "ptr.png"},
                              {"pcols", "1"},
                              {"prows", "3"},
                              {"vertical", "true"}});
    EXPECT_EQ(slider->getBounds().width, 200); // 0.25 × 799 + 0.5
    // No height is given: the track asks for 8 and the pointer's frame for 12, and the larger
    // wins.
    EXPECT_EQ(slider->getBounds().height, 12);
    EXPECT_EQ(slider->getValue(), 1.0f);
    EXPECT_TRUE(slider->isVertical());
    ASSERT_NE(slider->getPointer(), nullptr);
    EXPECT_EQ(slider->getPointer()->getCount(), 3);

    // Without a width the slider takes the track frame's 16, and the left margin is a share of
    // that: 0.25 × 16 = 4. The given height of 3 is raised to 8.
    const auto plain = make({{"src", "track.png"}, {"cols", "6"}, {"rows", "3"}, {"left", "0.25"}, {"ah", "3"}});
    EXPECT_EQ(plain->getBounds().width, 16);
    EXPECT_EQ(plain->getBounds().height, 8) << "at least the track's height";
    EXPECT_EQ(plain->getLeftMargin(), 4);
}

TEST_F(VSliderTest, ReadingOnceTwiceOrAsAFramedSliderGivesTheSameSlider)
{
    Settings settings = standard;
    settings.emplace_back("value", "0.4");
    auto once = std::make_shared<vo::VSlider>();
    // Unlike the sliders from make, this one is read a single time and gets no parent, so the
    // drawing may not depend on either.
    once->init(test::attributes(settings), res);
    const auto twice = make(settings);
    const auto framed = make<vo::VFramedSlider>(settings);

    // The full log is returned rather than the lines of drawn, so differences in state calls count
    // too.
    const auto drawing = [](vo::VSlider& slider) {
        RecordingRender render;
        slider.draw(render, 0, 0);
        return render.log();
    };
    // The cast gives both list entries the same pointer type, which the loop over a braced list
    // needs.
    for (vo::VSlider* other : {twice.get(), static_cast<vo::VSlider*>(framed.get())}) {
        EXPECT_EQ(other->getValue(), once->getValue());
        EXPECT_EQ(other->getBounds().width, once->getBounds().width);
        EXPECT_EQ(other->getBounds().height, once->getBounds().height);
        EXPECT_EQ(other->getEvent()->getID(), 9);
        EXPECT_EQ(drawing(*other), drawing(*once));
    }
}

} // namespace
