/*
 * Checks how a handler moves an interactive object between its four states, and how events reach
 * it, travel up its containers and change focus or cursor. The state machine is held in a table
 * and run for every combination of state, input, consumed flag and focus; separate tests cover
 * settings, hit areas, keys, dispatch and deletion. Pointer events often go straight to the
 * handler, while dispatch() is used where the object's own gatekeeping matters. Widgets note their
 * state changes in states and their activations in a shared Journal, so both must be cleared after
 * set-up and before the step under test.
 */
#include "lumo/ivo/IVOHandler.h"
#include "lumo/core/Exceptions.h"
#include "lumo/engine/DataRes.h"
#include "lumo/event/FocusEvent.h"
#include "lumo/event/KeyCodes.h"
#include "lumo/event/KeyEvent.h"
#include "lumo/event/KeyHandler.h"
#include "lumo/event/LUMOEvent.h"
#include "lumo/event/MouseEvent.h"
#include "lumo/screen/Screen.h"
#include "lumo/test/AttributeList.h"
#include "lumo/test/InstalledSource.h"
#include "lumo/test/MemoryImage.h"
#include "lumo/test/RecordingCursors.h"
#include "lumo/vo/VOList.h"
#include "lumo/xml/Attributes.h"

#include "../vo/ContainerTestObjects.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

namespace {

using namespace lumo;
using ivo::IVOHandler;
using State = IVOHandler::State;
using test::scene::FakeScreen;
using test::scene::Journal;
using test::scene::Plain;
using test::scene::Widget;

// The position is in screen coordinates, the same space as the widget boxes it is tested against.
// No source object is given.
std::shared_ptr<event::MouseEvent> mouse(std::int32_t id, std::int32_t x, std::int32_t y)
{
    return std::make_shared<event::MouseEvent>(nullptr, id, 0, 0, x, y, 1);
}

std::shared_ptr<event::KeyEvent> key(std::int32_t id, std::int32_t code)
{
    return std::make_shared<event::KeyEvent>(nullptr, id, code);
}

using test::attributes;

// --- the state machine: every state against every event, consumed or not, focused or not ---

enum class Input { MoveIn, MoveOut, Press, Release, FocusLost, FocusGained, FocusCheck };

// The names are indexed by the enum's value, so both lists must keep the same order. The pointers
// remain valid after return because they refer to string literals.
const char* inputName(Input input)
{
    constexpr const char* names[] = {"MoveIn", "MoveOut", "Press", "Release", "FocusLost", "FocusGained", "FocusCheck"};
    return names[static_cast<int>(input)];
}

// What one event leads to: the state afterwards, the value returned by processing, and whether the
// event ends up consumed.
struct Outcome {
    std::int32_t state;
    bool result;
    bool consumedAfter;
};

// outcomes[consumed][focused], from the rules of the handler.
struct Row {
    std::int32_t from;
    Input input;
    // The outer index is 1 for an event that arrives consumed, the inner one is 1 for a focused
    // widget. A highlighted, unfocused widget that gets a consumed move reads outcomes[1][0] = {1,
    // T, T}: back to ACTIVE, reported as a change, event still consumed.
    std::array<std::array<Outcome, 2>, 2> outcomes;
};

// One-letter names keep each table row on a single line.
constexpr bool T = true;
constexpr bool F = false;

// clang-format off
constexpr Row transitions[] = {
    // The pointer enters or moves within the spot: ACTIVE highlights and takes the move; HIGLIGHTED keeps it
    // unless an object above took the move (then it drops back, unless it holds the focus); SELECTED is lowered
    // to HIGLIGHTED.
    {State::DISABLED,   Input::MoveIn, {{{{{0, F, F}, {0, F, F}}}, {{{0, F, T}, {0, F, T}}}}}},
    {State::ACTIVE,     Input::MoveIn, {{{{{2, T, T}, {2, T, T}}}, {{{1, F, T}, {1, F, T}}}}}},
    {State::HIGLIGHTED, Input::MoveIn, {{{{{2, F, T}, {2, F, T}}}, {{{1, T, T}, {2, F, T}}}}}},
    {State::SELECTED,   Input::MoveIn, {{{{{2, F, T}, {2, F, T}}}, {{{2, F, T}, {2, F, T}}}}}},
    // Leaving the spot only matters when highlighted: back to ACTIVE, or SELECTED while focused.
    {State::DISABLED,   Input::MoveOut, {{{{{0, F, F}, {0, F, F}}}, {{{0, F, T}, {0, F, T}}}}}},
    {State::ACTIVE,     Input::MoveOut, {{{{{1, F, F}, {1, F, F}}}, {{{1, F, T}, {1, F, T}}}}}},
    {State::HIGLIGHTED, Input::MoveOut, {{{{{1, T, F}, {3, T, F}}}, {{{1, T, T}, {3, T, T}}}}}},
    {State::SELECTED,   Input::MoveOut, {{{{{3, F, F}, {3, F, F}}}, {{{3, F, T}, {3, F, T}}}}}},
    // A press or release not yet taken selects (the release also activates); a taken one is left alone.
    {State::DISABLED,   Input::Press, {{{{{3, T, T}, {3, T, T}}}, {{{0, F, T}, {0, F, T}}}}}},
    {State::ACTIVE,     Input::Press, {{{{{3, T, T}, {3, T, T}}}, {{{1, F, T}, {1, F, T}}}}}},
    {State::HIGLIGHTED, Input::Press, {{{{{3, T, T}, {3, T, T}}}, {{{2, F, T}, {2, F, T}}}}}},
    {State::SELECTED,   Input::Press, {{{{{3, T, T}, {3, T, T}}}, {{{3, F, T}, {3, F, T}}}}}},
    {State::DISABLED,   Input::Release, {{{{{3, T, T}, {3, T, T}}}, {{{0, F, T}, {0, F, T}}}}}},
    {State::ACTIVE,     Input::Release, {{{{{3, T, T}, {3, T, T}}}, {{{1, F, T}, {1, F, T}}}}}},
    {State::HIGLIGHTED, Input::Release, {{{{{3, T, T}, {3, T, T}}}, {{{2, F, T}, {2, F, T}}}}}},
    {State::SELECTED,   Input::Release, {{{{{3, T, T}, {3, T, T}}}, {{{3, F, T}, {3, F, T}}}}}},
    // Focus events ignore the consumed flag: lost → ACTIVE (true when disabled), gained → SELECTED (false when
    // disabled), check answers whether the object is enabled.
    {State::DISABLED,   Input::FocusLost, {{{{{0, T, F}, {0, T, F}}}, {{{0, T, T}, {0, T, T}}}}}},
    {State::ACTIVE,     Input::FocusLost, {{{{{1, T, F}, {1, T, F}}}, {{{1, T, T}, {1, T, T}}}}}},
    {State::HIGLIGHTED, Input::FocusLost, {{{{{1, T, F}, {1, T, F}}}, {{{1, T, T}, {1, T, T}}}}}},
    {State::SELECTED,   Input::FocusLost, {{{{{1, T, F}, {1, T, F}}}, {{{1, T, T}, {1, T, T}}}}}},
    {State::DISABLED,   Input::FocusGained, {{{{{0, F, F}, {0, F, F}}}, {{{0, F, T}, {0, F, T}}}}}},
    {State::ACTIVE,     Input::FocusGained, {{{{{3, T, F}, {3, T, F}}}, {{{3, T, T}, {3, T, T}}}}}},
    {State::HIGLIGHTED, Input::FocusGained, {{{{{3, T, F}, {3, T, F}}}, {{{3, T, T}, {3, T, T}}}}}},
    {State::SELECTED,   Input::FocusGained, {{{{{3, T, F}, {3, T, F}}}, {{{3, T, T}, {3, T, T}}}}}},
    {State::DISABLED,   Input::FocusCheck, {{{{{0, F, F}, {0, F, F}}}, {{{0, F, T}, {0, F, T}}}}}},
    {State::ACTIVE,     Input::FocusCheck, {{{{{1, T, F}, {1, T, F}}}, {{{1, T, T}, {1, T, T}}}}}},
    {State::HIGLIGHTED, Input::FocusCheck, {{{{{2, T, F}, {2, T, F}}}, {{{2, T, T}, {2, T, T}}}}}},
    {State::SELECTED,   Input::FocusCheck, {{{{{3, T, F}, {3, T, F}}}, {{{3, T, T}, {3, T, T}}}}}},
};
// clang-format on

using TransitionCase = std::tuple<std::int32_t, Input, bool, bool>; // state, input, consumed, focused

// One instance per combination: 4 states × 7 inputs × 2 × 2 gives 112 cases, read from 28 table
// rows.
class IVOHandlerTransitions : public testing::TestWithParam<TransitionCase> {};

TEST_P(IVOHandlerTransitions, FollowTheStateMachine)
{
    const auto [from, input, consumed, focused] = GetParam();
    // A combination without a table row stops at the assertion below instead of being passed over,
    // so a new Input value needs a row for each state.
    const Row* row = nullptr;
    for (const Row& r : transitions)
        if (r.from == from && r.input == input)
            row = &r;
    ASSERT_NE(row, nullptr);
    const Outcome& expected = row->outcomes[consumed ? 1 : 0][focused ? 1 : 0];

    // A focused root container holding the widget (at 10,10 size 20×20); the widget is focused when it is the
    // root's focus.
    Journal journal;
    auto root = std::make_shared<vo::VOList>();
    // The root has no screen to give it the focus, so it is put in the focused state by hand;
    // focus below it depends on that.
    root->getHandler().set(State::SELECTED);
    auto widget = std::make_shared<Widget>("W", journal, 10, 10, 0, 20, 20);
    root->add(widget);
    if (focused)
        root->setFocus(widget);
    // This comes after setFocus(), which may itself change the widget's state. Whatever set-up
    // recorded is then dropped, so that the final checks see only the event under test.
    widget->getHandler().set(from);
    widget->states.clear();
    journal.clear();
    // Guards the set-up: if forcing the state had altered the focus, the wrong column of the table
    // would be compared.
    ASSERT_EQ(widget->focused(), focused);

    // Held through the base type so that the consumed flag can be read after the switch, whichever
    // kind of event was sent.
    std::shared_ptr<event::Event> event;
    bool result = false;
    switch (input) {
    case Input::MoveIn:
    case Input::MoveOut:
    case Input::Press:
    case Input::Release: {
        // Moving in and moving out are the same event type; the position alone tells them apart.
        const std::int32_t id = input == Input::Press     ? event::MouseEvent::MOUSE_PRESSED
                                : input == Input::Release ? event::MouseEvent::MOUSE_RELEASED
                                                          : event::MouseEvent::MOUSE_MOVED;
        // The widget covers 10 to 30 on both axes, so 20 lies inside and 100 outside.
        const std::int32_t at = input == Input::MoveOut ? 100 : 20;
        auto m = mouse(id, at, at);
        m->setConsumed(consumed);
        event = m;
        // The handler is called directly, past dispatch(). That is how a DISABLED widget can be
        // selected by a press here, although dispatch() turns such an object's events away.
        result = widget->getHandler().process(m, widget.get());
        break;
    }
    default: {
        const std::int32_t type = input == Input::FocusLost     ? event::FocusEvent::LOST
                                  : input == Input::FocusGained ? event::FocusEvent::GET
                                                                : event::FocusEvent::CHECK;
        auto f = std::make_shared<event::FocusEvent>(nullptr, type);
        f->setConsumed(consumed);
        event = f;
        // Focus events go through the widget's own process() and carry no position, so the hit
        // area plays no part.
        result = widget->process(f);
        break;
    }
    }

    EXPECT_EQ(widget->getState(), expected.state);
    EXPECT_EQ(result, expected.result);
    EXPECT_EQ(event->isConsumed(), expected.consumedAfter);
    // A release that arrives fresh activates from each of the four states, even when the widget
    // was already SELECTED and its state does not change.
    const bool activates = input == Input::Release && !consumed;
    EXPECT_EQ(journal, activates ? Journal{"activate W"} : Journal{});
    // The widget is told each change, and only changes.
    if (expected.state != from)
        EXPECT_EQ(widget->states, std::vector<std::int32_t>{expected.state});
    else
        EXPECT_TRUE(widget->states.empty());
}

INSTANTIATE_TEST_SUITE_P(
    All, IVOHandlerTransitions,
    testing::Combine(testing::Values(State::DISABLED, State::ACTIVE, State::HIGLIGHTED, State::SELECTED),
                     testing::Values(Input::MoveIn, Input::MoveOut, Input::Press, Input::Release, Input::FocusLost,
                                     Input::FocusGained, Input::FocusCheck),
                     testing::Bool(), testing::Bool()),
    [](const testing::TestParamInfo<TransitionCase>& info) {
        // Builds names such as from2_MoveIn_consumed_focused. GoogleTest needs them unique and
        // limited to letters, digits and underscores, so all four parameters take part.
        return "from" + std::to_string(std::get<0>(info.param)) + "_" + inputName(std::get<1>(info.param)) +
               (std::get<2>(info.param) ? "_consumed" : "_fresh") + (std::get<3>(info.param) ? "_focused" : "");
    });

// --- maps, tables and settings ---

TEST(IVOHandler, DefaultMapsByNumberOfShownStates)
{
    // Row n - 1 holds the map for n shown states, indexed by the requested state. With three
    // shown, ACTIVE and HIGLIGHTED share 1 and SELECTED becomes 2.
    const std::vector<std::vector<std::int32_t>> rows = {{0, 0, 0, 0}, {0, 0, 1, 1}, {0, 1, 1, 2}, {0, 1, 2, 3}};
    for (std::int32_t n = 1; n <= 4; ++n)
        for (std::int32_t i = 0; i < 4; ++i)
            EXPECT_EQ(IVOHandler::getDefaultMapping(n, i), rows[n - 1][i]) << n << " " << i;
    // The two lookups treat a bad count differently: the single mapping answers -1, while asking
    // for the whole map throws.
    EXPECT_EQ(IVOHandler::getDefaultMapping(0, 2), -1);
    EXPECT_THROW(IVOHandler::getDefaultMap(0), core::IndexOutOfBoundsException);
    EXPECT_THROW(IVOHandler::getDefaultMap(5), core::IndexOutOfBoundsException);
}

TEST(IVOHandler, SetRejectsStatesOutsideTheFour)
{
    // A rejected request leaves the handler in its starting state, ACTIVE.
    IVOHandler handler;
    EXPECT_THROW(handler.set(4), core::IndexOutOfBoundsException);
    EXPECT_THROW(handler.set(-1), core::IndexOutOfBoundsException);
    EXPECT_EQ(handler.getState(), State::ACTIVE);
}

TEST(IVOHandler, SettingAMapCopiesIt)
{
    IVOHandler handler;
    // The default maps are shared by all handlers. Were the map kept by reference, changing this
    // handler's map would alter the default for two states as well.
    handler.setStateMap(IVOHandler::getDefaultMap(2));
    handler.setStateMap(0, 3, 3, 3);
    EXPECT_EQ(IVOHandler::getDefaultMap(2), (IVOHandler::StateMap{0, 0, 1, 1}));
}

TEST(IVOHandler, TwoShownStatesMapRequestsToZeroOrOne)
{
    Journal journal;
    Widget widget("W", journal, 0, 0, 0, 10, 10);
    // A single digit is a count, so "2" selects the default map {0, 0, 1, 1}.
    widget.getHandler().init(attributes({{"states", "2"}}), nullptr);
    widget.states.clear();
    // HIGLIGHTED and SELECTED both map to 1, so going from one to the other is no change and is
    // not reported. The four requests therefore reach the widget as 1, 0, 1.
    for (std::int32_t s : {State::HIGLIGHTED, State::SELECTED, State::ACTIVE, State::SELECTED})
        widget.getHandler().set(s, &widget);
    EXPECT_EQ(widget.states, (std::vector<std::int32_t>{1, 0, 1}));
}

// Settings to read, with the map and state expected afterwards; why is printed when a case fails.
struct InitCase {
    const char* why;
    test::AttributeSettings entries;
    IVOHandler::StateMap map;
    std::int32_t state;
};

TEST(IVOHandler, InitReadsMapsTransitionsAndState)
{
    // A value of several digits is read as the map itself, one digit per state, unlike the
    // single-digit count. The order of steps matters as well: "enabled" is applied before "state",
    // so a disabled object with state 2 ends up HIGLIGHTED.
    const InitCase cases[] = {
        {"digits give the map", {{"states", "0113"}}, {0, 1, 1, 3}, State::ACTIVE},
        {"a short digit string keeps the identity tail", {{"states", "21"}}, {2, 1, 2, 3}, State::ACTIVE},
        {"an empty value is the identity", {{"states", ""}}, {0, 1, 2, 3}, State::ACTIVE},
        {"disabled through the map", {{"states", "1"}, {"enabled", "false"}}, {0, 0, 0, 0}, State::DISABLED},
        {"a row-1 table of 1 never leaves ACTIVE",
         {{"states.1", "1"}, {"enabled", "false"}, {"state", "3"}},
         {0, 1, 2, 3},
         State::ACTIVE},
        {"state requested last", {{"enabled", "false"}, {"state", "2"}}, {0, 1, 2, 3}, State::HIGLIGHTED},
        {"row 0 of 01: a disabled object may come back but not be selected",
         {{"states.0", "01"}, {"enabled", "false"}},
         {0, 1, 2, 3},
         State::DISABLED},
    };
    for (const InitCase& c : cases) {
        IVOHandler handler;
        handler.init(attributes(c.entries), nullptr);
        EXPECT_EQ(handler.getStateMap(), c.map) << c.why;
        EXPECT_EQ(handler.getState(), c.state) << c.why;
    }

    // The same settings as the last case, now followed by requests: the return value tells whether
    // the transition was allowed.
    IVOHandler handler;
    handler.init(attributes({{"states.0", "01"}, {"enabled", "false"}}), nullptr);
    EXPECT_FALSE(handler.set(State::SELECTED));
    EXPECT_TRUE(handler.set(State::ACTIVE));
}

TEST(IVOHandler, InitFailuresKeepEarlierSteps)
{
    // A lone character must be a count from 1 to 4.
    for (const char* bad : {"5", "0", "x"}) {
        IVOHandler handler;
        EXPECT_THROW(handler.init(attributes({{"states", bad}}), nullptr), core::IllegalArgumentException) << bad;
    }
    IVOHandler handler;
    // Each digit of a longer value must name one of the states 0 to 3.
    EXPECT_THROW(handler.init(attributes({{"states", "0149"}}), nullptr), core::IllegalArgumentException);

    IVOHandler partly;
    // "states" and "spotx" are applied before "hit.alpha" is parsed, and nothing is rolled back
    // when that throws. The count 3 has already given the map {0, 1, 1, 2}.
    EXPECT_THROW(partly.init(attributes({{"states", "3"}, {"spotx", "0.5"}, {"hit.alpha", "many"}}), nullptr),
                 core::NumberFormatException);
    EXPECT_EQ(partly.getStateMap(), (IVOHandler::StateMap{0, 1, 1, 2}));
    EXPECT_FLOAT_EQ(partly.getSpot().x, 0.5f);
    EXPECT_FALSE(partly.getCursor().has_value());
}

// A handler read from an element's own settings over its definition's, as the screen builder hands them, reads
// as one read from the merged settings.
TEST(IVOHandler, InitOverADefinitionReadsAsTheMergedSettings)
{
    // Two layers of settings for one handler; a name present in both takes the element's value.
    struct Case {
        test::AttributeSettings definition;
        test::AttributeSettings element; // wins
        const char* why;
    };
    const Case cases[] = {
        {{{"states", "2"}, {"spotx", "0.25"}, {"cursor", "hand"}, {"hit.alpha", "8"}},
         {{"spotx", "0.5"}, {"followmouse", "true"}, {"state", "3"}},
         "the element's spot over the definition's"},
        {{{"states.1", "1"}, {"enabled", "false"}, {"hit.childs", "true"}, {"spoth", "0.5"}},
         {{"states.1", "0123"}, {"spotw", "0.75"}, {"cursor", ""}},
         "a transition row given again"},
    };
    const auto describe = [](const IVOHandler& h) {
        // Joins the readable settings into one string, so a single comparison covers them all and
        // a failure prints both sides in full. The transition table has no getter here and is
        // probed separately below.
        const auto map = h.getStateMap();
        std::string text = "map=" + std::to_string(map[0]) + std::to_string(map[1]) + std::to_string(map[2]) +
                           std::to_string(map[3]) + " state=" + std::to_string(h.getState()) +
                           " follow=" + std::to_string(h.isFollowMouse()) + " spot=" + h.getSpot().toString() +
                           " alpha=" + std::to_string(h.getHitAlpha()) + " childs=" + std::to_string(h.isHitChilds()) +
                           " cursor=" + h.getCursor().value_or("<none>");
        return text;
    };
    for (const Case& c : cases) {
        const test::AttributeSettings merged = test::mergedOver(c.element, c.definition);
        // The list and the element stay in scope until the end of the iteration, so anything the
        // layered attributes refer to is still there when the handlers read them.
        std::vector<xml::Attributes::Field> fields;
        for (const auto& [name, value] : c.element)
            fields.emplace_back(name, value);
        xml::Attributes element;
        element.borrowFields(fields);
        const auto over = std::make_shared<xml::Attributes>();
        over->borrowOver(element, attributes(c.definition));

        IVOHandler flat;
        // The reference: the two layers merged beforehand into one plain set of attributes.
        flat.init(attributes(merged), nullptr);
        IVOHandler handler;
        handler.init(over, nullptr);
        EXPECT_EQ(describe(handler), describe(flat)) << c.why;
        // The transition table as read: every request from the state each handler is in.
        for (std::int32_t to = 0; to < 4; ++to) {
            // New handlers are made for each request because set() moves the state; reusing them
            // would start the next request from wherever the last one ended.
            IVOHandler a;
            a.init(attributes(merged), nullptr);
            IVOHandler b;
            b.init(over, nullptr);
            EXPECT_EQ(b.set(to), a.set(to)) << c.why << " to " << to;
        }
    }
}

// --- hit tests ---

// Records the rectangles its alpha test is asked about.
class AlphaProbe : public Widget {
public:
    using Widget::Widget;
    // Keeps the arguments for inspection and returns a preset answer, so no real pixels are
    // needed.
    bool hitAlpha(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::int32_t threshold) override
    {
        asked.push_back({x, y, w, h, threshold});
        return answer;
    }
    std::vector<std::array<std::int32_t, 5>> asked;
    bool answer = true;
};

TEST(IVOHandlerHitSpot, FractionalSpotOfTheScreenBox)
{
    Journal journal;
    Widget widget("W", journal, 100, 50, 0, 40, 20);
    // The fractions are start x, start y, width and height of the box. For a box 40 wide at 100
    // this gives x from 120 up to but not including 140, so 110 and 140 miss while 125 hits.
    widget.getHandler().setSpot(0.5f, 0.0f, 0.5f, 1.0f); // the right half
    EXPECT_FALSE(widget.getHandler().hitSpot(110, 60, widget));
    EXPECT_TRUE(widget.getHandler().hitSpot(125, 60, widget));
    EXPECT_FALSE(widget.getHandler().hitSpot(140, 60, widget));

    // A box without height contains no point, not even its own corner.
    Widget flat("F", journal, 100, 50, 0, 40, 0);
    EXPECT_FALSE(flat.getHandler().hitSpot(100, 50, flat));
}

TEST(IVOHandlerHitSpot, AlphaTestGetsTheEventSpotRectangle)
{
    Journal journal;
    AlphaProbe probe("A", journal, 100, 50, 0, 40, 20);
    probe.getHandler().init(attributes({{"hit.alpha", "7"}}), nullptr);
    auto move = mouse(event::MouseEvent::MOUSE_MOVED, 110, 60);
    // A spot of 3 around (110,60) becomes a rectangle from (107,57) with sides of 2 × 3 = 6. It is
    // passed in screen coordinates, not relative to the widget, followed by the threshold 7.
    move->setSpot(3);
    EXPECT_TRUE(probe.getHandler().hitSpot(*move, probe));
    ASSERT_EQ(probe.asked.size(), 1u);
    EXPECT_EQ(probe.asked[0], (std::array<std::int32_t, 5>{107, 57, 6, 6, 7}));

    // The pointer is still inside the box, so the alpha answer alone turns the hit into a miss.
    probe.answer = false;
    EXPECT_FALSE(probe.getHandler().hitSpot(*move, probe));

    // Without "hit.alpha" the alpha test is not asked.
    AlphaProbe plain("B", journal, 100, 50, 0, 40, 20);
    EXPECT_TRUE(plain.getHandler().hitSpot(*move, plain));
    EXPECT_TRUE(plain.asked.empty());
}

// --- keys, dispatch, focus chain ---

class KeyTaker : public Widget, public event::KeyHandler {
public:
    using Widget::process;
    using Widget::Widget;
    // Declaring this overload would hide the process() overloads inherited from Widget; the using
    // declaration above keeps them callable. It claims Enter and lets other keys pass on.
    bool process(const std::shared_ptr<event::KeyEvent>& event) override
    {
        journal->push_back("key " + std::to_string(event->getKeyCode()));
        return event->getKeyCode() == event::VK_ENTER;
    }
};

TEST(IVOHandlerKeys, EnterReleasedActivates)
{
    Journal journal;
    auto widget = std::make_shared<Widget>("W", journal, 0, 0, 0, 10, 10);
    // Pressing Enter is not taken; the release does the work and consumes the event.
    EXPECT_FALSE(widget->dispatch(key(event::KeyEvent::KEY_PRESSED, event::VK_ENTER)));
    auto release = key(event::KeyEvent::KEY_RELEASED, event::VK_ENTER);
    EXPECT_TRUE(widget->dispatch(release));
    EXPECT_TRUE(release->isConsumed());
    EXPECT_EQ(journal, Journal{"activate W"});

    // A key handler gets the key first and keeps it.
    journal.clear();
    auto taker = std::make_shared<KeyTaker>("K", journal, 0, 0, 0, 10, 10);
    // The missing "activate K" shows that a key claimed by the object's own handler does not go on
    // to activate it.
    EXPECT_TRUE(taker->dispatch(key(event::KeyEvent::KEY_RELEASED, event::VK_ENTER)));
    EXPECT_EQ(journal, Journal{"key 10"});
}

TEST(IVObjectDispatch, DisabledObjectTakesNothing)
{
    Journal journal;
    auto widget = std::make_shared<Widget>("W", journal, 0, 0, 0, 10, 10);
    // Even an object set to consume engine events must not see one while disabled, so the journal
    // stays empty for each kind of event.
    widget->consumeEngineEvents = true;
    widget->disable();
    EXPECT_FALSE(widget->dispatch(mouse(event::MouseEvent::MOUSE_PRESSED, 5, 5)));
    EXPECT_FALSE(widget->dispatch(key(event::KeyEvent::KEY_RELEASED, event::VK_ENTER)));
    EXPECT_FALSE(widget->dispatch(std::make_shared<event::LUMOEvent>(widget, 7)));
    EXPECT_FALSE(widget->process(std::make_shared<event::FocusEvent>(nullptr, event::FocusEvent::CHECK)));
    EXPECT_TRUE(journal.empty());
}

TEST(IVObjectDispatch, EngineEventsClimbToTheScreenUnlessConsumed)
{
    Journal journal;
    auto screen = std::make_shared<FakeScreen>();
    auto root = std::make_shared<vo::VOList>();
    auto inner = std::make_shared<vo::VOList>();
    auto widget = std::make_shared<Widget>("W", journal, 0, 0, 0, 10, 10);
    // Builds the chain widget, inner, root, screen. The link to the screen is a plain pointer, so
    // the screen has to be held for as long as the containers use it.
    root->setParent(screen.get());
    root->add(inner);
    inner->add(widget);

    auto event = std::make_shared<event::LUMOEvent>(widget, 7);
    // The widget processes the event first and leaves it; the screen then receives the very same
    // event object, not a copy.
    EXPECT_FALSE(widget->dispatch(event));
    EXPECT_EQ(journal, Journal{"process W"});
    ASSERT_EQ(screen->received.size(), 1u);
    EXPECT_EQ(screen->received[0], event);

    widget->consumeEngineEvents = true;
    // Once consumed at the widget, the event climbs no further, and the screen's count stays at
    // one.
    EXPECT_TRUE(widget->dispatch(std::make_shared<event::LUMOEvent>(widget, 8)));
    EXPECT_EQ(screen->received.size(), 1u);
}

TEST(IVObjectDispatch, ObjectsThatDoNotShowStateLetThePointerThrough)
{
    auto plain = std::make_shared<Plain>(0, 0, 0, 10, 10);
    auto list = std::make_shared<vo::VOList>();
    // One event serves both objects: had the first consumed it, the check after the second would
    // show it.
    auto move = mouse(event::MouseEvent::MOUSE_MOVED, 5, 5);
    EXPECT_FALSE(plain->dispatch(move));
    EXPECT_FALSE(list->dispatch(move));
    EXPECT_FALSE(move->isConsumed());
    EXPECT_EQ(plain->getState(), State::ACTIVE);
    EXPECT_EQ(list->getState(), State::ACTIVE);
}

TEST(IVObjectFocus, FocusingAnObjectFocusesItsContainersUpToTheRoot)
{
    Journal journal;
    auto root = std::make_shared<vo::VOList>();
    auto inner = std::make_shared<vo::VOList>();
    auto widget = std::make_shared<Widget>("W", journal, 0, 0, 0, 10, 10);
    root->add(inner);
    inner->add(widget);
    root->getHandler().set(State::SELECTED); // the screen gave the root the focus

    // Only the widget is asked, yet each container on the way up ends up with its direct child as
    // focus. Following those links down from the root leads to the widget.
    EXPECT_TRUE(widget->setFocus());
    EXPECT_TRUE(root->isFocus(inner.get()));
    EXPECT_TRUE(inner->isFocus(widget.get()));
    EXPECT_TRUE(widget->focused());
    EXPECT_EQ(widget->getState(), State::SELECTED);
    EXPECT_EQ(root->getTopFocusObject(), widget);

    // A hidden object refuses the focus, and the refusal leaves the container's present focus in
    // place.
    auto hidden = std::make_shared<Widget>("H", journal, 0, 0, 0, 10, 10);
    inner->add(hidden);
    hidden->hide();
    EXPECT_FALSE(hidden->setFocus());
    EXPECT_TRUE(inner->isFocus(widget.get()));
}

TEST(IVObjectDelete, DeleteDisablesAndUnlinks)
{
    Journal journal;
    auto list = std::make_shared<vo::VOList>();
    // This pointer keeps the widget alive after it is deleted from the list, so its flags can
    // still be read.
    auto widget = std::make_shared<Widget>("W", journal, 0, 0, 0, 10, 10);
    list->add(widget);
    EXPECT_TRUE(widget->deleteObject());
    EXPECT_FALSE(widget->enabled());
    EXPECT_TRUE(widget->deleted());
}

// --- the object's cursor ---

// A screen that is never opened: it lends its resource context to the objects below it.
class BareScreen : public screen::Screen {
public:
    using Screen::Screen;
    // Nothing to build: the cursor tests use this screen only as the parent that supplies a
    // resource context.
    void init() override {}
};

// One pointer event sent to a widget in a given state, with the cursor calls it should cause. An
// empty list means that none may be made.
struct CursorCase {
    const char* why;
    std::int32_t from;
    std::int32_t id;
    bool inside;
    bool consumed;
    std::vector<std::string> shown;
};

// The widget's cursor image is 2×2.
const CursorCase cursorCases[] = {
    {"entering highlights and shows the cursor",
     State::ACTIVE,
     event::MouseEvent::MOUSE_MOVED,
     true,
     false,
     {"setCursor 2x2"}},
    {"an object above took the move", State::ACTIVE, event::MouseEvent::MOUSE_MOVED, true, true, {}},
    {"already highlighted: shown when it entered", State::HIGLIGHTED, event::MouseEvent::MOUSE_MOVED, true, false, {}},
    {"moving over a pressed object lowers it and shows the cursor",
     State::SELECTED,
     event::MouseEvent::MOUSE_MOVED,
     true,
     false,
     {"setCursor 2x2"}},
    {"a disabled object shows nothing", State::DISABLED, event::MouseEvent::MOUSE_MOVED, true, false, {}},
    {"leaving leaves the cursor to the screen", State::HIGLIGHTED, event::MouseEvent::MOUSE_MOVED, false, false, {}},
    {"a press selects without a cursor", State::ACTIVE, event::MouseEvent::MOUSE_PRESSED, true, false, {}},
    {"a release activates without a cursor", State::HIGLIGHTED, event::MouseEvent::MOUSE_RELEASED, true, false, {}},
};

// A widget at (10, 10) sized 20×20 in a root container on a screen whose resource context searches "gfx", where
// the cursor image lies.
class IVOCursor : public testing::Test {
protected:
    void SetUp() override
    {
        cursorName = test::cursors::InstalledCursors::fresh("finger");
        // The stored path combines the context's folder, the cursor name and ".png", while the
        // widget is given the bare name. A cursor is therefore found only through a context that
        // searches "gfx".
        source->addImage("gfx/" + cursorName + ".png", test::MemoryImage::create(2, 2));
        root->setParent(screen.get());
        // As in the transition tests, the root is marked as focused by hand because the screen is
        // never opened.
        root->getHandler().set(State::SELECTED);
        root->add(widget);
    }

    // Sends one event straight to the handler, at 20 for inside or 100 for outside the widget's 10
    // to 30 box, and returns whether it had an effect.
    bool offer(std::int32_t id, bool inside, bool consumed)
    {
        auto m = mouse(id, inside ? 20 : 100, inside ? 20 : 100);
        m->setConsumed(consumed);
        return widget->getHandler().process(m, widget.get());
    }

    test::InstalledSource source;
    std::string cursorName;
    Journal journal;
    // Declared before root and widget, and so destroyed after them: root's pointer to its parent
    // does not dangle while the fixture is torn down.
    std::shared_ptr<BareScreen> screen = std::make_shared<BareScreen>(std::make_shared<engine::DataRes>("gfx"));
    std::shared_ptr<vo::VOList> root = std::make_shared<vo::VOList>();
    std::shared_ptr<Widget> widget = std::make_shared<Widget>("W", journal, 10, 10, 0, 20, 20);
};

TEST_F(IVOCursor, ShownWhenThePointerHighlightsTheObject)
{
    for (const auto& c : cursorCases) {
        // A new recorder for each case keeps calls made by earlier cases out of take().
        test::cursors::InstalledCursors cursors;
        widget->getHandler().setCursor(cursorName);
        // The widget is shared by all cases, so each one first puts it in its own starting state.
        widget->getHandler().set(c.from);
        offer(c.id, c.inside, c.consumed);
        EXPECT_EQ(cursors->take(), c.shown) << c.why;
    }
}

TEST_F(IVOCursor, TheAttributeNamesTheCursorAndWithoutOneNothingIsShown)
{
    test::cursors::InstalledCursors cursors;
    widget->init(attributes({{"cursor", cursorName.c_str()}}), nullptr);
    EXPECT_EQ(widget->getHandler().getCursor(), cursorName);
    offer(event::MouseEvent::MOUSE_MOVED, true, false);
    EXPECT_EQ(cursors->take(), std::vector<std::string>{"setCursor 2x2"});

    // Reading attributes again without "cursor" clears the name set earlier instead of keeping it.
    widget->init(attributes({}), nullptr);
    EXPECT_EQ(widget->getHandler().getCursor(), std::nullopt) << "absent in the attributes: none";
    // Leaving first makes the next move a real entry. A widget that is already highlighted shows
    // no cursor on a move, so the empty list would prove nothing.
    offer(event::MouseEvent::MOUSE_MOVED, false, false);
    offer(event::MouseEvent::MOUSE_MOVED, true, false);
    EXPECT_EQ(widget->getState(), State::HIGLIGHTED);
    EXPECT_EQ(cursors->take(), std::vector<std::string>{});
}

TEST_F(IVOCursor, AnObjectOutsideAnyScreenHasNoCursorToShow)
{
    // The cursor is looked up in the screen's resource context: without a screen there is none to look in.
    test::cursors::InstalledCursors cursors;
    // Cutting the root from the screen leaves the widget in its container, but its chain of
    // parents no longer ends at a resource context.
    root->setParent(nullptr);
    widget->setCursor(cursorName);
    // The missing cursor does not hold back the state change: the move still highlights the widget
    // and returns true.
    EXPECT_TRUE(offer(event::MouseEvent::MOUSE_MOVED, true, false));
    EXPECT_EQ(widget->getState(), State::HIGLIGHTED);
    EXPECT_EQ(cursors->take(), std::vector<std::string>{});
}

TEST_F(IVOCursor, WithoutACursorServiceTheObjectIsStillHighlighted)
{
    // No InstalledCursors is created in this test, so there is nothing to receive the cursor. The
    // name and the image are both in place, which leaves the missing service as the one difference
    // from the case that shows it.
    widget->setCursor(cursorName);
    EXPECT_TRUE(offer(event::MouseEvent::MOUSE_MOVED, true, false));
    EXPECT_EQ(widget->getState(), State::HIGLIGHTED);
}

} // namespace
