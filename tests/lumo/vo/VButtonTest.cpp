/*
 * Checks the button classes from reading their attributes to drawing, hit testing and activation.
 * Buttons are mostly made by element name through the VOFactory registry, read twice and given a
 * fake screen as parent. Drawing goes to a RecordingRender, whose text log is parsed back into
 * pieces and frame numbers or compared line by line. Events climb to the fake screen, which lists
 * what it received. The fixture's images are plain strips and sheets of equal frames, so a source
 * position alone tells which frame was drawn.
 */
#include "lumo/vo/VButton.h"

#include "lumo/core/Exceptions.h"
#include "lumo/engine/DataRes.h"
#include "lumo/engine/ScreenManager.h"
#include "lumo/event/LUMOEvent.h"
#include "lumo/event/MouseEvent.h"
#include "lumo/image/FramedImage.h"
#include "lumo/test/AttributeList.h"
#include "lumo/test/InstalledSource.h"
#include "lumo/test/LogCapture.h"
#include "lumo/test/MemoryImage.h"
#include "lumo/test/RecordingRender.h"
#include "lumo/util/Utf8.h"
#include "lumo/vo/VAnimatedButton.h"
#include "lumo/vo/VCheckBox.h"
#include "lumo/vo/VImgButton.h"
#include "lumo/vo/VOList.h"
#include "lumo/vo/VTiledButton.h"
#include "lumo/xml/Attributes.h"
#include "lumo/xml/VOFactory.h"

#include "ContainerTestObjects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <functional>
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
using Frames = std::array<std::int32_t, 4>;

// Cannot clash with a real frame: frameOf gives 0 or more for source positions that are not
// negative.
constexpr std::int32_t NONE = -1;

// One drawImage line of a RecordingRender.
struct Piece {
    std::string image;
    // dx and dy are the destination corner, while w and h are the size of the source area, so a
    // stretched draw would not show in them.
    std::int32_t dx = 0, dy = 0, w = 0, h = 0, sx = 0, sy = 0;
};

// Reads the render's log back into pieces in drawing order. A line of another kind or another
// layout is skipped, so an empty result means that no image was drawn in this form.
std::vector<Piece> pieces(const RecordingRender& render)
{
    std::vector<Piece> found;
    for (const auto& line : render.log()) {
        // The 63 in the format leaves room for the closing zero. %s stops at white space, so an
        // image name must not contain any.
        char name[64];
        std::int32_t dx1, dy1, dx2, dy2, sx1, sy1, sx2, sy2;
        // Nine conversions are the name and eight coordinates. A source area of (20,0)-(30,8)
        // gives w = 30 - 20 = 10, h = 8 and sx = 20.
        if (std::sscanf(line.c_str(), "drawImage %63s (%d,%d)-(%d,%d) <- (%d,%d)-(%d,%d)", name, &dx1, &dy1, &dx2, &dy2,
                        &sx1, &sy1, &sx2, &sy2) == 9)
            found.push_back({name, dx1, dy1, sx2 - sx1, sy2 - sy1, sx1, sy1});
    }
    return found;
}

// Frames of the 10 × 8 strips and sheets below, numbered row by row.
std::int32_t frameOf(const Piece& piece, std::int32_t cols)
{
    // Whole-number division turns pixels into column and row. With 4 columns, a piece at sx 20, sy
    // 24 is 20 / 10 + 24 / 8 * 4 = 2 + 12 = frame 14.
    return piece.sx / 10 + piece.sy / 8 * cols;
}

// Owns what the buttons of a test rely on: the image source, the resources and the screen they get
// as parent. make passes the screen as a plain pointer, so this member keeps it alive while the
// test runs.
class VButtonTest : public testing::Test {
protected:
    test::InstalledSource source;
    test::LogCapture log;
    std::shared_ptr<engine::DataRes> res = std::make_shared<engine::DataRes>();
    std::shared_ptr<FakeScreen> screen = std::make_shared<FakeScreen>();

    void SetUp() override
    {
        // The width matters to the test that sizes a tiled button by a fraction of the screen.
        engine::ScreenManager::setScreenSize(800, 600);
        // The names here are the element names that make and VOFactory::Create look up. A test
        // using a further element needs its class added too.
        xml::VOFactory::add<vo::VButton>("rectbutton");
        xml::VOFactory::add<vo::VImgButton>("button");
        xml::VOFactory::add<vo::VCheckBox>("checkbox");
        xml::VOFactory::add<vo::VAnimatedButton>("animatedbutton");
        xml::VOFactory::add<vo::VTiledButton>("tiledbutton");
        // "stripN": N frames of 10 × 8 side by side.
        for (std::int32_t n : {1, 2, 3, 4, 6, 8, 10})
            source->addImage("strip" + std::to_string(n) + ".png",
                             MemoryImage::filled(10 * n, 8, static_cast<std::int32_t>(0xFF000000u), "strip"));
        // 4 columns (states) by 4 rows (animation steps) of 10 × 8.
        source->addImage("anim.png", MemoryImage::filled(40, 32, static_cast<std::int32_t>(0xFF000000u), "anim"));
        // 3 columns (left, middle, right) by 4 rows (states) of 20 × 30.
        source->addImage("sheet.png", MemoryImage::filled(60, 120, static_cast<std::int32_t>(0xFF000000u), "sheet"));
    }

    // The screen size is set through static calls, so it is reset here and does not carry over
    // into other tests.
    void TearDown() override { engine::ScreenManager::Reset(); }

    // Made by element name and read twice, as a container does, under the fake screen.
    template <class T = vo::VButton>
    std::shared_ptr<T> make(const std::string& element, const Settings& settings)
    {
        // T must be the registered class or a base of it. For any other type the cast gives null
        // and the init below would fail.
        auto object = std::dynamic_pointer_cast<T>(xml::VOFactory::get(element)());
        const auto a = test::attributes(settings);
        // The second read must change nothing, so each test that uses make also exercises repeated
        // reading.
        object->init(a, res);
        object->init(a, res);
        // From here on, events that the button sends upwards end in screen->received, unless a
        // test gives it another parent.
        object->setParent(screen.get());
        return object;
    }

    // The frame drawn in each state (NONE when nothing is drawn).
    static Frames framesByState(vo::VButton& button, std::int32_t cols)
    {
        // Puts the button through states 0 to 3 by setting the handler directly, without
        // activation or events. The button is left in state 3, so a caller that needs another
        // state must set it again.
        Frames frames{};
        for (std::int32_t s = 0; s < 4; ++s) {
            button.getHandler().set(s);
            // A new render for each state keeps the log to a single draw.
            RecordingRender render;
            button.draw(render, 0, 0);
            const auto drawn = pieces(render);
            // Looking at the first piece is enough because the check below allows no more than
            // one.
            frames[static_cast<std::size_t>(s)] = drawn.empty() ? NONE : frameOf(drawn.front(), cols);
            EXPECT_LE(drawn.size(), 1u);
            // Whatever the draw saved on the render must be restored, even when it showed nothing.
            EXPECT_EQ(render.stackDepth(), 0u);
        }
        return frames;
    }
};

// --- what each state shows ---

struct StateCase {
    const char* what;
    const char* element;
    Settings settings;
    // Used just to number the drawn frame. The button gets its own column count from the settings,
    // so the two have to agree.
    std::int32_t cols;
    Frames frames; // DISABLED, ACTIVE, HIGLIGHTED, SELECTED
};

// For buttons, two frames are shared out as 0 0 1 1 and three as 0 1 2 2. A check box shares out
// pairs: pair p has frame 2p for unchecked and 2p + 1 for checked. Two pairs go 0 0 1 1 and three
// pairs 0 1 1 2, so three unchecked pairs show frames 0 2 2 4 and two checked pairs show 1 1 3 3.
const StateCase stateCases[] = {
    {"one frame serves every state", "button", {{"src", "strip1.png"}, {"cols", "1"}}, 1, {0, 0, 0, 0}},
    {"two frames: normal and over", "button", {{"src", "strip2.png"}, {"cols", "2"}}, 2, {0, 0, 1, 1}},
    {"three frames: over and pressed share", "button", {{"src", "strip3.png"}, {"cols", "3"}}, 3, {0, 1, 2, 2}},
    {"four frames", "button", {{"src", "strip4.png"}, {"cols", "4"}}, 4, {0, 1, 2, 3}},
    {"six frames use the first four", "button", {{"src", "strip6.png"}, {"cols", "6"}}, 6, {0, 1, 2, 3}},
    {"frames.count decides, not the grid",
     "button",
     {{"src", "strip4.png"}, {"cols", "4"}, {"frames.count", "2"}},
     4,
     {0, 0, 1, 1}},
    {"the image resets statevalues",
     "button",
     {{"src", "strip4.png"}, {"cols", "4"}, {"statevalues", "3 3 3 3"}},
     4,
     {0, 1, 2, 3}},
    {"statevalues without an image draw nothing", "button", {{"statevalues", "1 1 1 1"}}, 1, {NONE, NONE, NONE, NONE}},
    {"check box, one frame: no whole pair",
     "checkbox",
     {{"src", "strip1.png"}, {"cols", "1"}},
     1,
     {NONE, NONE, NONE, NONE}},
    {"check box, one frame, checked",
     "checkbox",
     {{"src", "strip1.png"}, {"cols", "1"}, {"value", "true"}},
     1,
     {NONE, NONE, NONE, NONE}},
    {"check box, one pair", "checkbox", {{"src", "strip2.png"}, {"cols", "2"}}, 2, {0, 0, 0, 0}},
    {"check box, one pair, checked",
     "checkbox",
     {{"src", "strip2.png"}, {"cols", "2"}, {"value", "true"}},
     2,
     {1, 1, 1, 1}},
    {"check box, two pairs", "checkbox", {{"src", "strip4.png"}, {"cols", "4"}}, 4, {0, 0, 2, 2}},
    {"check box, two pairs, checked",
     "checkbox",
     {{"src", "strip4.png"}, {"cols", "4"}, {"value", "true"}},
     4,
     {1, 1, 3, 3}},
    {"check box, three pairs", "checkbox", {{"src", "strip6.png"}, {"cols", "6"}}, 6, {0, 2, 2, 4}},
    {"check box, four pairs, checked",
     "checkbox",
     {{"src", "strip8.png"}, {"cols", "8"}, {"value", "TRUE"}},
     8,
     {1, 3, 5, 7}},
    {"animated button at rest: the state's column",
     "animatedbutton",
     {{"src", "anim.png"}, {"cols", "4"}, {"rows", "4"}, {"time", "1000"}},
     4,
     {0, 1, 2, 3}},
};

TEST_F(VButtonTest, ShowsTheFrameOfEachInteractionState)
{
    // A mismatch does not stop the loop, so one run reports all failing cases by their
    // description.
    for (const auto& c : stateCases) {
        const auto button = make(c.element, c.settings);
        EXPECT_EQ(framesByState(*button, c.cols), c.frames) << c.what;
    }
}

struct ColourCase {
    const char* what;
    Settings settings;
    // Written as the render logs a colour, with eight hex digits, because the test compares text.
    std::array<const char*, 4> colours; // nullptr: nothing drawn
};

// A negative state value draws no outline, while 0 still draws one. As a signed 32-bit number
// 0x7FFF0000 is positive and is drawn, but 0x80000000 and 0xFFFF0000 are negative and are not.
const ColourCase colourCases[] = {
    {"no statevalues: nothing visible", {}, {nullptr, nullptr, "0x00ffffff", "0x00ff0000"}},
    {"half-transparent outlines when over and pressed",
     {{"statevalues", "-1 -1 0x7FFFFFFF 0x7FFF0000"}},
     {nullptr, nullptr, "0x7fffffff", "0x7fff0000"}},
    {"an alpha byte of 0x80 or more reads as negative",
     {{"statevalues", "0xFFFF0000 0x80000000 0 0x7F000000"}},
     {nullptr, nullptr, "0x00000000", "0x7f000000"}},
    {"fewer fields leave the later values",
     {{"statevalues", "0x10203040"}},
     {"0x10203040", nullptr, "0x00ffffff", "0x00ff0000"}},
};

TEST_F(VButtonTest, RectButtonOutlinesItsBoxInTheColourOfTheState)
{
    for (const auto& c : colourCases) {
        // The scale of 2 is there to show that the logged rectangle keeps the size 30x20 and is
        // not doubled a second time by the button.
        Settings settings{{"ax", "5"}, {"ay", "6"}, {"aw", "30"}, {"ah", "20"}, {"scale", "2"}};
        settings.insert(settings.end(), c.settings.begin(), c.settings.end());
        const auto button = make("rectbutton", settings);
        for (std::int32_t s = 0; s < 4; ++s) {
            button->getHandler().set(s);
            RecordingRender render;
            button->draw(render, 5, 6);
            // Just colour and outline lines are kept, so transform and save lines may change
            // freely. Their order counts: the colour has to be set before the outline is drawn.
            std::vector<std::string> shown;
            for (const auto& line : render.log())
                if (line.starts_with("setColor") || line.starts_with("drawRect"))
                    shown.push_back(line);
            const char* colour = c.colours[static_cast<std::size_t>(s)];
            // Unscaled bounds in a render that prepare has scaled.
            const std::vector<std::string> expected =
                colour == nullptr ? std::vector<std::string>{}
                                  : std::vector<std::string>{std::string("setColor ") + colour, "drawRect (0,0) 30x20"};
            EXPECT_EQ(shown, expected) << c.what << ", state " << s;
            EXPECT_EQ(render.stackDepth(), 0u);
        }
    }
}

TEST_F(VButtonTest, AnimatedButtonRunsThroughTheRowsAndShowsTheLastOnlyAfterFinish)
{
    const auto button = make<vo::VAnimatedButton>(
        "animatedbutton", {{"src", "anim.png"}, {"cols", "4"}, {"rows", "4"}, {"time", "1000"}});
    // State 2 selects column 2, so the state values in the loop are 2, 6 and 10 for rows 0, 1 and
    // 2.
    button->getHandler().set(2);
    // dt is added to the time already elapsed. The expected rows fit elapsed * 3 / 1000 rounded
    // down: 333 gives 0, 334 gives 1, 667 gives 2. At 1000 the cycle restarts at row 0, so running
    // time alone does not show row 3 here.
    struct Step {
        std::int64_t dt;
        std::int32_t row;
    };
    // Elapsed 333, 334, 666, 667, 999, 1000 (a new cycle), 1667.
    const Step steps[] = {{333, 0}, {1, 1}, {332, 1}, {1, 2}, {332, 2}, {1, 0}, {667, 2}};
    for (const auto& step : steps) {
        button->update(step.dt);
        EXPECT_EQ(button->getRow(), step.row) << "after " << step.dt;
        // The value is a frame number in the sheet, column + columns * row, not the bare state.
        EXPECT_EQ(button->getStateValue(), 2 + 4 * step.row);
    }
    button->finish();
    EXPECT_EQ(button->getRow(), 3);
    // Row 3 starts at frame 3 * 4 = 12. Drawing does not advance the animation, so the four draws
    // stay in that row.
    EXPECT_EQ(framesByState(*button, 4), (Frames{12, 13, 14, 15}));
    // finish starts the cycle again.
    button->update(1);
    EXPECT_EQ(button->getRow(), 0);
}

TEST_F(VButtonTest, AnimatedButtonStandsStillWithoutTime)
{
    const auto button =
        make<vo::VAnimatedButton>("animatedbutton", {{"src", "anim.png"}, {"cols", "4"}, {"rows", "4"}});
    // With a time of 1000 the same step would reach row 2.
    button->update(700);
    EXPECT_EQ(button->getRow(), 0);
}

TEST_F(VButtonTest, TiledButtonStretchesTheRowOfTheStateToItsWidth)
{
    const auto button = make<vo::VTiledButton>(
        "tiledbutton",
        {{"src", "sheet.png"}, {"cols", "3"}, {"rows", "4"}, {"frames.count", "4"}, {"aw", "200"}, {"scale", "2"}});
    // Width and height are unscaled: the width is aw, the height that of one 20 × 30 frame.
    EXPECT_EQ(button->getBounds().width, 200);
    EXPECT_EQ(button->getBounds().height, 30);

    // State 2 selects row 2 of the sheet, whose three columns are frames 6, 7 and 8.
    button->getHandler().set(2);
    RecordingRender render;
    button->draw(render, 0, 0);
    // Entries read as position:frame/size, so one comparison covers order, place, frame and size
    // of the pieces.
    std::vector<std::string> drawn;
    for (const auto& p : pieces(render))
        drawn.push_back(std::to_string(p.dx) + ":" + std::to_string(p.sx / 20 + p.sy / 30 * 3) + "/" +
                        std::to_string(p.w) + "x" + std::to_string(p.h));
    // Frames 6, 7 repeated and 8 over the unscaled 200 pixels (the render carries the scale).
    std::vector<std::string> expected{"0:6/20x30"};
    // The 200 pixels are one left piece, eight middle ones at 20 to 160 and one right piece: 20 +
    // 8 * 20 + 20.
    for (std::int32_t x = 20; x < 180; x += 20)
        expected.push_back(std::to_string(x) + ":7/20x30");
    expected.push_back("180:8/20x30");
    EXPECT_EQ(drawn, expected);
}

TEST_F(VButtonTest, TiledButtonWidthComesFromTheScreenFraction)
{
    EXPECT_EQ(make<vo::VTiledButton>("tiledbutton", {{"src", "sheet.png"}, {"cols", "3"}, {"rows", "4"}, {"w", "0.5"}})
                  ->getBounds()
                  .width,
              400); // 0.5 × 799 + 0.5
    // Without aw or w the width stays 0: unlike a plain image button, a tiled button does not take
    // its width from the image.
    EXPECT_EQ(
        make<vo::VTiledButton>("tiledbutton", {{"src", "sheet.png"}, {"cols", "3"}, {"rows", "4"}})->getBounds().width,
        0);
}

TEST_F(VButtonTest, TiledButtonLogsARowTheImageDoesNotHave)
{
    const auto button =
        make<vo::VTiledButton>("tiledbutton", {{"src", "sheet.png"}, {"cols", "3"}, {"rows", "4"}, {"aw", "60"}});
    // Points state 2 at row 9, while the sheet has rows 0 to 3.
    button->setStateValue(2, 9);
    button->getHandler().set(2);
    RecordingRender render;
    // Drops what reading may have logged, so the message found below comes from the draw.
    log.clear();
    button->draw(render, 0, 0);
    EXPECT_NE(log.text().find("Invalid frame requested : (0,9) of (3,4)"), std::string::npos) << log.text();
    // The missing row is logged rather than thrown, and the render's saved states are still
    // balanced afterwards.
    EXPECT_EQ(render.stackDepth(), 0u);
}

// --- hit tests on the image ---

TEST_F(VButtonTest, AlphaHitsLookAtThePixelsOfTheCurrentFrame)
{
    // Frame 0 opaque only at its pixel (3, 2), frame 1 clear; every other pixel transparent.
    auto image = MemoryImage::create(20, 8, "dots");
    // Alpha 0x80 with no colour: the hit test has to look at the alpha byte alone.
    image->setRGB(3, 2, static_cast<std::int32_t>(0x80000000u));
    source->addImage("dots.png", image);
    // With the button at (100, 50), the point (103, 52) falls on image pixel (3, 2).
    const auto button =
        make<vo::VImgButton>("button", {{"src", "dots.png"}, {"cols", "2"}, {"ax", "100"}, {"ay", "50"}});

    EXPECT_TRUE(button->hitAlpha(103, 52, 0x7F));
    EXPECT_FALSE(button->hitAlpha(103, 52, 0x80)) << "the threshold must be exceeded";
    EXPECT_FALSE(button->hitAlpha(104, 52, 0));
    // Even a clear pixel exceeds a threshold of -1, so a miss here can come from the box alone.
    EXPECT_FALSE(button->hitAlpha(90, 52, -1)) << "outside the box";
    EXPECT_TRUE(button->hitAlpha(95, 45, 10, 10, 0)) << "the rectangle covers (3, 2)";
    // This rectangle starts at image pixel (4, 3), one past the opaque pixel in both directions.
    EXPECT_FALSE(button->hitAlpha(104, 53, 5, 5, 0));
    button->getHandler().set(2); // two frames: over shows frame 1, which is clear
    EXPECT_FALSE(button->hitAlpha(103, 52, 0));

    const auto bare = make<vo::VImgButton>("button", {{"aw", "10"}, {"ah", "10"}});
    // The point lies inside the 10 × 10 box and the threshold lets any alpha pass, so it is the
    // absence of an image that makes this a miss.
    EXPECT_FALSE(bare->hitAlpha(3, 3, -1));
    EXPECT_FALSE(bare->hitAlpha(0, 0, 5, 5, -1));
}

// --- activation ---

TEST_F(VButtonTest, ActivationDispatchesTheEventOnceUpThroughTheParents)
{
    auto list = std::make_shared<vo::VOList>();
    list->setParent(screen.get());
    // There is an id but no eventid, so the event has to take its ID from the id.
    const auto button =
        make("button", {{"src", "strip4.png"}, {"cols", "4"}, {"id", "ok"}, {"ax", "10"}, {"ay", "10"}});
    list->add(button);

    // The point (12, 12) lies inside the 10 × 8 image placed at (10, 10). The release below uses
    // the same point.
    list->dispatch(std::make_shared<event::MouseEvent>(nullptr, event::MouseEvent::MOUSE_PRESSED, 0, 0, 12, 12, 1));
    // Other events may reach the screen on a press, so the check looks for engine events and not
    // for an empty list.
    EXPECT_TRUE(std::none_of(screen->received.begin(), screen->received.end(), [](const auto& e) {
        return std::dynamic_pointer_cast<event::LUMOEvent>(e) != nullptr;
    })) << "a press does not activate";
    EXPECT_EQ(button->getState(), ivo::IVOHandler::State::SELECTED);
    list->dispatch(std::make_shared<event::MouseEvent>(nullptr, event::MouseEvent::MOUSE_RELEASED, 0, 0, 12, 12, 1));

    // The container's focus change climbs too; the button's event arrives once.
    std::vector<std::shared_ptr<event::LUMOEvent>> engineEvents;
    for (const auto& e : screen->received)
        if (auto lumo = std::dynamic_pointer_cast<event::LUMOEvent>(e))
            engineEvents.push_back(lumo);
    // Stops the test here on a wrong count, since the next line reads the first element.
    ASSERT_EQ(engineEvents.size(), 1u);
    const auto& sent = engineEvents[0];
    // Compares pointers: the screen gets the button's own event object, not an equal one.
    EXPECT_EQ(sent, button->getEvent());
    EXPECT_EQ(sent->getID(), util::Utf8::hash("ok")) << "eventid defaults to the object's id";
    EXPECT_EQ(sent->getSource(), button);
    EXPECT_EQ(sent->getVoID(), -1);
}

TEST_F(VButtonTest, ActivateWithoutAnEventStillTakesTheSelectedState)
{
    // Made directly and never read from attributes, so it has no event to send. The false result
    // reports that, not the state change.
    auto button = std::make_shared<vo::VImgButton>();
    EXPECT_FALSE(button->activate());
    EXPECT_EQ(button->getState(), ivo::IVOHandler::State::SELECTED);
}

TEST_F(VButtonTest, ActivationRefusedByTheHandlerStillSendsTheEvent)
{
    // Row 1 allows only staying active: the handler refuses SELECTED.
    const auto button = make("button", {{"eventid", "42"}, {"states.1", "1"}});
    // The result tells that the event was sent, not that the state changed: the button stays
    // ACTIVE and still returns true.
    EXPECT_TRUE(button->activate());
    EXPECT_EQ(button->getState(), ivo::IVOHandler::State::ACTIVE);
    ASSERT_EQ(screen->received.size(), 1u);
    EXPECT_EQ(screen->received[0]->getID(), 42);
}

TEST_F(VButtonTest, ButtonsPassEngineEventsOn)
{
    const auto button = make("button", {});
    // An event the button did not create, with the screen as its source. It must reach the parent
    // as the same object.
    const auto other = std::make_shared<event::LUMOEvent>(screen, 7);
    button->dispatch(other);
    ASSERT_EQ(screen->received.size(), 1u);
    EXPECT_EQ(screen->received[0], other);
}

TEST_F(VButtonTest, CheckBoxFlipsItsValueBeforeTheEventGoesOut)
{
    const auto box = make<vo::VCheckBox>("checkbox", {{"src", "strip4.png"}, {"cols", "4"}, {"eventid", "5"}});
    std::vector<bool> seen;
    // A parent that looks at the check box at the moment the event arrives. Checking the value
    // after activate returns could not tell whether the flip came before or after the event.
    struct Watcher : FakeScreen {
        std::function<void()> onEvent;
        bool dispatch(const std::shared_ptr<event::Event>& e) override
        {
            // Runs before the base class handles the event, so the value is sampled as early as
            // possible.
            onEvent();
            return FakeScreen::dispatch(e);
        }
    };
    auto watcher = std::make_shared<Watcher>();
    // Captures box and seen by reference. Both live to the end of the test, as does the last use
    // of the watcher.
    watcher->onEvent = [&] { seen.push_back(box->getValue()); };
    // Takes the place of the fixture's screen, which make had set as the parent.
    box->setParent(watcher.get());

    EXPECT_TRUE(box->activate());
    EXPECT_TRUE(box->activate());
    EXPECT_TRUE(box->activate());
    // Starting unchecked, three flips give true, false, true. The three entries also show that one
    // event arrives for each activation.
    EXPECT_EQ(seen, (std::vector<bool>{true, false, true}));
    // The odd number of flips leaves the box checked, so the checked frames of its two pairs are
    // shown.
    EXPECT_EQ(framesByState(*box, 4), (Frames{1, 1, 3, 3}));
}

// --- reading from attribute sets ---

TEST_F(VButtonTest, StateValuesAreReadUpToFour)
{
    const auto button = make("rectbutton", {{"statevalues", "0x7FFFFFFF -2 3"}});
    EXPECT_EQ(button->getStateValue(0), 0x7FFFFFFF);
    EXPECT_EQ(button->getStateValue(1), -2);
    EXPECT_EQ(button->getStateValue(2), 3);
    // Three fields were given, so the fourth value keeps its default.
    EXPECT_EQ(button->getStateValue(3), 0xFF0000);
    // Valid state indexes are 0 to 3. Both getter and setter throw outside that range instead of
    // ignoring the call.
    EXPECT_THROW(button->getStateValue(4), core::IndexOutOfBoundsException);
    EXPECT_THROW(button->setStateValue(-1, 0), core::IndexOutOfBoundsException);

    auto five = std::make_shared<vo::VButton>();
    // The fifth field throws only after four values are stored, so a failed read can leave a
    // button partly changed.
    EXPECT_THROW(five->init(test::attributes({{"statevalues", "1 2 3 4 5"}}), res), core::IndexOutOfBoundsException);
    EXPECT_EQ(five->getStateValue(3), 4) << "the first four are stored";

    // Fields are parted by exactly one space: a double or trailing space is refused just as a word
    // that is not a number.
    for (const char* bad : {"1  2", "1 x", "1 2 "}) {
        auto button2 = std::make_shared<vo::VButton>();
        EXPECT_THROW(button2->init(test::attributes({{"statevalues", bad}}), res), core::NumberFormatException) << bad;
    }
}

TEST_F(VButtonTest, EventIdIsReadAndTheEventNamesTheButton)
{
    const auto button = make("button", {{"eventid", "0x10"}});
    // An assertion that ends the test, because the lines below use the event without a null check.
    ASSERT_NE(button->getEvent(), nullptr);
    EXPECT_EQ(button->getEvent()->getID(), 16);
    EXPECT_EQ(button->getEvent()->getSource(), button);
    EXPECT_FALSE(button->getEvent()->isConsumed());

    const auto unnamed = make("button", {});
    // With neither eventid nor id, the event takes whatever ID the button itself has.
    EXPECT_EQ(unnamed->getEvent()->getID(), unnamed->getID());
}

TEST_F(VButtonTest, ImageSizesTheButton)
{
    // The frame size wins over aw: 30 pixels in 3 columns make the button 10 wide, not 99.
    const auto button = make("button", {{"src", "strip3.png"}, {"cols", "3"}, {"aw", "99"}});
    EXPECT_EQ(button->getBounds().width, 10);
    EXPECT_EQ(button->getBounds().height, 8);
}

TEST_F(VButtonTest, CheckBoxOfMoreThanEightFramesIsRefusedWhenRead)
{
    // Calling init directly shows the exception itself. VOFactory::Create below turns the same
    // failure into a null result and a log line.
    auto box = std::make_shared<vo::VCheckBox>();
    EXPECT_THROW(box->init(test::attributes({{"src", "strip10.png"}, {"cols", "10"}}), res),
                 core::IndexOutOfBoundsException);

    // Through the registry only that element is lost, with a log line.
    log.clear();
    EXPECT_EQ(xml::VOFactory::Create("checkbox", test::attributes({{"src", "strip10.png"}, {"cols", "10"}}), res),
              nullptr);
    EXPECT_NE(log.text().find("IndexOutOfBoundsException"), std::string::npos) << log.text();
    EXPECT_NE(log.text().find("10 frames"), std::string::npos) << log.text();

    // A frame map of eight entries over the same image is fine.
    const auto mapped = test::attributes({{"src", "strip10.png"}, {"cols", "10"}, {"frames", "0 1 2 3 4 5 6 7"}});
    // The limit of eight applies to the frames in use, not to those in the image, which still has
    // ten here.
    EXPECT_NE(xml::VOFactory::Create("checkbox", mapped, res), nullptr);
}

TEST_F(VButtonTest, ReadingTwiceGivesTheSameButton)
{
    // One set for all five elements. The sheet has 16 frames, twice what a check box accepts, so
    // frames.count of 8 is what lets the check box be read.
    const Settings settings{{"src", "anim.png"},   {"cols", "4"},   {"rows", "4"},
                            {"frames.count", "8"}, {"time", "500"}, {"eventid", "3"},
                            {"value", "true"},     {"aw", "70"},    {"ax", "4"}};
    // Reads a button a single time and sets no parent, as the counterpart of make, which reads
    // twice.
    const auto once = [&](const std::shared_ptr<vo::VButton>& b) {
        b->init(test::attributes(settings), res);
        return b;
    };
    // Both buttons of a pair come from the same registry entry, so a difference between them can
    // come only from the second read.
    for (const char* element : {"rectbutton", "button", "checkbox", "animatedbutton", "tiledbutton"}) {
        const auto single = once(std::dynamic_pointer_cast<vo::VButton>(xml::VOFactory::get(element)()));
        const auto twice = make(element, settings);
        EXPECT_EQ(twice->getBounds().width, single->getBounds().width) << element;
        EXPECT_EQ(twice->getBounds().height, single->getBounds().height) << element;
        EXPECT_EQ(twice->x, single->x) << element;
        EXPECT_EQ(twice->getEvent()->getID(), 3) << element;
        for (std::int32_t s = 0; s < 4; ++s)
            EXPECT_EQ(twice->getStateValue(s), single->getStateValue(s)) << element;
        EXPECT_EQ(twice->getStateValue(), single->getStateValue()) << element;
    }
    // The second read must set the value and not flip it, or the box would end unchecked.
    EXPECT_TRUE(make<vo::VCheckBox>("checkbox", settings)->getValue());
    EXPECT_EQ(make<vo::VAnimatedButton>("animatedbutton", settings)->getTime(), 500);
}

} // namespace
