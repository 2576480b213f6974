#include "lumo/ivo/VListButton.h"

#include "lumo/core/EventHandler.h"
#include "lumo/core/Exceptions.h"
#include "lumo/engine/DataRes.h"
#include "lumo/event/FocusEvent.h"
#include "lumo/event/KeyCodes.h"
#include "lumo/event/KeyEvent.h"
#include "lumo/event/LUMOEvent.h"
#include "lumo/event/MouseEvent.h"
#include "lumo/ivo/VColorStateImage.h"
#include "lumo/ivo/VRadioList.h"
#include "lumo/ivo/VStateImage.h"
#include "lumo/test/AttributeList.h"
#include "lumo/test/InstalledSource.h"
#include "lumo/test/MemoryImage.h"
#include "lumo/vo/VButton.h"
#include "lumo/vo/VCheckBox.h"
#include "lumo/vo/VOList.h"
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
using lumo::event::KeyEvent;
using lumo::event::MouseEvent;
using lumo::ivo::VListButton;
using lumo::ivo::VRadioList;
using lumo::test::attributes;
using Pairs = lumo::test::AttributePairs;
using lumo::test::MemoryImage;
using lumo::vo::VCheckBox;
using lumo::xml::Attributes;
using Ids = std::vector<std::int32_t>;

namespace {

// Stands in for a screen: keeps the ids of the engine events that reach it (not the focus events).
class EventLog : public lumo::core::Object, public lumo::core::EventHandler {
public:
    bool dispatch(const std::shared_ptr<lumo::event::Event>& event) override { return process(event); }
    bool process(const std::shared_ptr<lumo::event::Event>& event) override
    {
        if (dynamic_cast<const lumo::event::LUMOEvent*>(event.get()) == nullptr)
            return false;
        ids.push_back(event->getID());
        return true;
    }
    Ids take() { return std::exchange(ids, {}); }
    Ids ids;
};

// One input step: a mouse event at a point, or a key.
enum class Input { Move, Press, Release, EnterDown, EnterUp };

std::shared_ptr<lumo::event::Event> input(Input kind, std::int32_t x, std::int32_t y)
{
    switch (kind) {
    case Input::Move:
        return std::make_shared<MouseEvent>(nullptr, MouseEvent::MOUSE_MOVED, 0, 0, x, y, 0);
    case Input::Press:
        return std::make_shared<MouseEvent>(nullptr, MouseEvent::MOUSE_PRESSED, 0, 0, x, y, 1);
    case Input::Release:
        return std::make_shared<MouseEvent>(nullptr, MouseEvent::MOUSE_RELEASED, 0, 0, x, y, 1);
    case Input::EnterDown:
        return std::make_shared<KeyEvent>(nullptr, KeyEvent::KEY_PRESSED, lumo::event::VK_ENTER);
    case Input::EnterUp:
        return std::make_shared<KeyEvent>(nullptr, KeyEvent::KEY_RELEASED, lumo::event::VK_ENTER);
    }
    return nullptr;
}

// "sheet4.png": 4 frames of 10 × 10; "white.png": 10 × 10 opaque white.
class ListButtonFixture : public testing::Test {
protected:
    lumo::test::InstalledSource source;
    std::shared_ptr<DataRes> res = std::make_shared<DataRes>();
    std::shared_ptr<EventLog> screen = std::make_shared<EventLog>();

    void SetUp() override
    {
        source->addImage("sheet4.png", MemoryImage::create(40, 10, "sheet4"));
        source->addImage("white.png", MemoryImage::filled(10, 10, static_cast<std::int32_t>(0xFFFFFFFF), "white"));
        lumo::xml::VOFactory::add<lumo::ivo::VStateImage>("stateimage");
        lumo::xml::VOFactory::add<lumo::ivo::VColorStateImage>("colorstateimage");
        lumo::xml::VOFactory::add<VListButton>("listbutton");
        lumo::xml::VOFactory::add<VRadioList>("radio");
        lumo::xml::VOFactory::add<VCheckBox>("checkbox");
        lumo::xml::VOFactory::add<lumo::vo::VButton>("rectbutton");
        lumo::xml::VOFactory::add<lumo::vo::VOList>("list");
    }

    // Made as the element registry makes it (initialised twice), under the stand-in screen.
    template <class T>
    std::shared_ptr<T> made(const std::shared_ptr<Attributes>& a)
    {
        auto object = std::make_shared<T>();
        object->init(a, res);
        object->init(a, res);
        object->setParent(screen.get());
        return object;
    }
};

using VListButtonTest = ListButtonFixture;

// A list button at (100, 100) over a state image of two groups (0, 0, 1, 1) and a colour state image of three
// colours (0, 1, 1, 2), so that each child changes on different steps.
std::shared_ptr<Attributes> listButton()
{
    auto a = attributes({{"ax", "100"}, {"ay", "100"}, {"eventid", "4"}, {"state.eventid", "7"}});
    a->addChild(
        attributes({{"class", "stateimage"}, {"id", "look"}, {"src", "sheet4.png"}, {"cols", "4"}, {"states", "2"}}));
    a->addChild(attributes(
        {{"class", "colorstateimage"}, {"id", "tint"}, {"src", "white.png"}, {"colors", "0 0xFF00FF00 0xFFFF0000"}}));
    return a;
}

TEST_F(VListButtonTest, StateEventOncePerChangeOfTheLook)
{
    auto button = made<VListButton>(listButton());
    ASSERT_EQ(button->size(), 2);
    EXPECT_EQ(button->getEvent()->getID(), 4);

    struct Step {
        const char* what;
        Input kind;
        std::int32_t x;
        std::int32_t state;
        Ids events; // what reaches the screen
    };
    const Step steps[] = {
        {"over", Input::Move, 105, 2, {7}},       // the image changes group
        {"over again", Input::Move, 106, 2, {}},  // no change of state
        {"press", Input::Press, 105, 3, {7}},     // only the tint changes
        {"release", Input::Release, 105, 3, {4}}, // activation: no change of look
        {"back over", Input::Move, 105, 2, {7}},  // only the tint changes
        {"away", Input::Move, 300, 1, {7}},       // only the image changes
        {"Enter down", Input::EnterDown, 0, 1, {}},
        {"Enter up", Input::EnterUp, 0, 3, {7, 4}}, // both children change: one state event, then activation
    };
    for (const auto& s : steps) {
        button->dispatch(input(s.kind, s.x, 105));
        EXPECT_EQ(button->getState(), s.state) << s.what;
        EXPECT_EQ(screen->take(), s.events) << s.what;
    }
    // Deactivation: back to 1, both children change, one event.
    button->deactivate();
    EXPECT_EQ(screen->take(), Ids{7});
    auto look = std::dynamic_pointer_cast<lumo::ivo::VStateImage>(button->getByName("look"));
    auto tint = std::dynamic_pointer_cast<lumo::ivo::VColorStateImage>(button->getByName("tint"));
    EXPECT_EQ(look->getState(), 1);
    EXPECT_EQ(tint->getColor(), static_cast<std::int32_t>(0xFF00FF00));
}

TEST_F(VListButtonTest, ChildrenTakeTheStateAndTheActivation)
{
    auto button = made<VListButton>(attributes({{"eventid", "3"}}));
    button->getHandler().set(2, button.get());
    auto look = std::make_shared<lumo::ivo::VStateImage>();
    button->add(look);
    EXPECT_EQ(look->getState(), 2); // a new child shows the list's state at once

    auto on = made<lumo::vo::VButton>(attributes({{"eventid", "11"}}));
    auto off = made<lumo::vo::VButton>(attributes({{"eventid", "12"}, {"enabled", "false"}}));
    button->add(on);
    button->add(off);
    EXPECT_TRUE(button->activate());
    EXPECT_EQ(screen->take(), (Ids{11, 3})); // the enabled child, then the list's own event

    // Without its own event the answer is whether a child accepted.
    button->setEvent(nullptr);
    EXPECT_TRUE(button->activate());
    EXPECT_EQ(screen->take(), Ids{11});

    // A focus check: true while enabled, even with no child that takes the focus.
    auto check = std::make_shared<lumo::event::FocusEvent>(nullptr, lumo::event::FocusEvent::CHECK);
    auto lone = made<VListButton>(attributes({}));
    EXPECT_TRUE(lone->process(check));
    lone->setEnabled(false);
    EXPECT_FALSE(lone->process(check));
    EXPECT_EQ(lone->getEvent()->getID(), lone->getID()); // the default event id
}

// A button that leaves its list when it is activated or shown a state, as a used item leaves its scene.
class LeavingButton : public lumo::vo::VButton {
public:
    enum class Leaves { never, onActivation, onState };

    bool activate() override
    {
        ++activations;
        if (leaves == Leaves::onActivation)
            leave();
        return true;
    }
    bool setState(std::int32_t s) override
    {
        ++states;
        if (leaves == Leaves::onState)
            leave();
        return VButton::setState(s);
    }
    void leave()
    {
        if (lumo::vo::VOList* list = getVisualParent() != nullptr ? getVisualParent()->asList() : nullptr)
            list->remove(std::static_pointer_cast<lumo::vo::VObject>(weak_from_this().lock()));
    }
    Leaves leaves = Leaves::never;
    std::int32_t activations = 0;
    std::int32_t states = 0;
};

// The children are met once each, in depth order, the last of them leaving the list while it is met (the walk
// stands on it after it left); a child that is a list button itself hands the state on to its own children.
TEST_F(VListButtonTest, EveryChildOnceWhileOneLeaves)
{
    auto button = made<VListButton>(attributes({{"eventid", "3"}}));
    auto first = made<lumo::vo::VButton>(attributes({{"eventid", "11"}, {"z", "1"}}));
    auto leaving = std::make_shared<LeavingButton>();
    leaving->init(attributes({{"eventid", "12"}, {"z", "9"}}), res);
    auto last = made<lumo::vo::VButton>(attributes({{"eventid", "13"}, {"z", "3"}}));
    for (const auto& child :
         {std::static_pointer_cast<lumo::vo::VObject>(first), std::static_pointer_cast<lumo::vo::VObject>(leaving),
          std::static_pointer_cast<lumo::vo::VObject>(last)})
        button->add(child);

    leaving->leaves = LeavingButton::Leaves::onActivation;
    EXPECT_TRUE(button->activate());
    EXPECT_EQ(screen->take(), (Ids{11, 13, 3}));
    EXPECT_EQ(leaving->activations, 1);
    EXPECT_EQ(button->size(), 2);

    button->add(leaving);
    auto inner = made<VListButton>(attributes({{"z", "4"}}));
    auto look = std::make_shared<lumo::ivo::VStateImage>();
    inner->add(look);
    button->add(inner);
    leaving->leaves = LeavingButton::Leaves::onState;
    leaving->states = 0;
    EXPECT_TRUE(button->setState(3));
    EXPECT_EQ(leaving->states, 1);
    EXPECT_EQ(look->getState(), 3);
    EXPECT_EQ(button->size(), 3);
    EXPECT_EQ(button->getIndex(leaving), -1);
}

// "eventid" wins over "event.id"; the set is read, never written: the reader's set or a shared definition may be
// what the object is given, and a second init must see the same set as the first.
TEST_F(VListButtonTest, EventNamesAreReadWithoutChangingTheSet)
{
    struct Case {
        const char* why;
        Pairs pairs;
        std::int32_t event; // 0: the object's own id
    };
    const Case cases[] = {
        {"eventid", {{"eventid", "4"}}, 4},
        {"event.id", {{"event.id", "6"}}, 6},
        {"both: eventid wins", {{"event.id", "6"}, {"eventid", "4"}}, 4},
        {"neither: the id", {{"id", "plain"}}, 0},
        {"eventid in hexadecimal", {{"eventid", "0x10"}}, 16},
        {"eventid negative", {{"eventid", "-3"}, {"event.id", "6"}}, -3},
        {"eventid past 32 bits: its low bits", {{"eventid", "0x100000005"}}, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const auto a = attributes(c.pairs);
        const std::string before = a->toString();
        auto button = made<VListButton>(a);
        EXPECT_EQ(button->getEvent()->getID(), c.event != 0 ? c.event : button->getID());
        EXPECT_EQ(button->getEvent()->getSource(), button);
        EXPECT_EQ(a->toString(), before);
    }

    // A malformed number fails as the set's own reading of it does.
    for (const char* name : {"eventid", "state.eventid"}) {
        SCOPED_TRACE(name);
        const auto a = attributes({{name, "4x"}});
        EXPECT_THROW(static_cast<void>(a->get(name, std::int32_t{0})), lumo::core::NumberFormatException);
        EXPECT_THROW(made<VListButton>(a), lumo::core::NumberFormatException);
    }
}

// The button's events name it as their source without keeping it alive; a button no shared pointer owns makes
// events without one.
TEST_F(VListButtonTest, EventsNameTheButton)
{
    const auto a = attributes({{"eventid", "4"}, {"state.eventid", "7"}});
    auto button = made<VListButton>(a);
    const std::shared_ptr<lumo::event::LUMOEvent> event = button->getEvent();
    const std::shared_ptr<lumo::event::LUMOEvent> stateEvent = button->getStateEvent();
    ASSERT_TRUE(event && stateEvent);
    EXPECT_EQ(event->getSource(), button);
    EXPECT_EQ(stateEvent->getSource(), button);
    EXPECT_EQ(stateEvent->getID(), 7);
    EXPECT_EQ(event->getVoID(), -1);
    EXPECT_EQ(event->toString(), "lumo::event::LUMOEvent[LUMO id=4] on " + button->toString());
    button.reset();
    EXPECT_EQ(event->getSource(), nullptr);
    EXPECT_EQ(stateEvent->getSource(), nullptr);

    VListButton unowned;
    unowned.init(a, res);
    ASSERT_TRUE(unowned.getEvent());
    EXPECT_EQ(unowned.getEvent()->getSource(), nullptr);
    EXPECT_EQ(unowned.getEvent()->getID(), 4);
}

// --- radio lists ---

class VRadioListTest : public ListButtonFixture {
protected:
    // Three check boxes of 10 × 10 at x = 0, 20, 40 (events 11, 12, 13), the middle one inside a plain list.
    std::shared_ptr<VRadioList> radio(Pairs pairs)
    {
        auto a = attributes(pairs);
        a->set("eventid", "20");
        a->addChild(box("a", "0", "1", "11"));
        auto inner = attributes({{"class", "list"}, {"id", "inner"}, {"z", "2"}});
        inner->addChild(box("b", "20", "1", "12"));
        a->addChild(inner);
        a->addChild(box("c", "40", "3", "13"));
        auto made = ListButtonFixture::made<VRadioList>(a);
        for (const char* name : {"a", "b", "c"})
            boxes.push_back(std::dynamic_pointer_cast<VCheckBox>(made->getByName(name)));
        return made;
    }

    static std::shared_ptr<Attributes> box(const char* id, const char* x, const char* z, const char* event)
    {
        return attributes(
            {{"class", "checkbox"}, {"id", id}, {"ax", x}, {"z", z}, {"aw", "10"}, {"ah", "10"}, {"eventid", event}});
    }

    std::string values() const
    {
        std::string text;
        for (const auto& b : boxes)
            text += b->getValue() ? 'X' : '.';
        return text;
    }

    void click(VRadioList& list, std::int32_t x)
    {
        list.dispatch(input(Input::Press, x, 5));
        list.dispatch(input(Input::Release, x, 5));
    }

    std::vector<std::shared_ptr<VCheckBox>> boxes;
};

TEST_F(VRadioListTest, AtMostOneBoxIsChecked)
{
    struct Case {
        const char* silent;
        // What reaches the screen for a click on b, on b again, on a, then Enter on the focused a.
        Ids b;
        Ids again;
        Ids a;
        Ids enter;
    };
    const Case cases[] = {
        {"true", {20}, {20}, {20}, {20}},
        {"false", {20, 12}, {20, 12}, {20, 11}, {20, 11}}, // the box's own event goes on as well
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.silent);
        boxes.clear();
        auto list = radio({{"silent", c.silent}});
        EXPECT_EQ(list->getValueIndex(), -1);

        click(*list, 25);
        EXPECT_EQ(values(), ".X.");
        EXPECT_EQ(list->getValueIndex(), 1);
        EXPECT_EQ(screen->take(), c.b);

        click(*list, 25); // the box toggles itself off; the list forces it back
        EXPECT_EQ(values(), ".X.");
        EXPECT_EQ(screen->take(), c.again);

        click(*list, 5);
        EXPECT_EQ(values(), "X..");
        EXPECT_EQ(list->getValue(), boxes[0]);
        EXPECT_EQ(screen->take(), c.a);

        list->dispatch(input(Input::EnterDown, 0, 0));
        list->dispatch(input(Input::EnterUp, 0, 0));
        EXPECT_EQ(values(), "X..");
        EXPECT_EQ(screen->take(), c.enter);

        click(*list, 200); // beside the list: nothing
        EXPECT_EQ(values(), "X..");
        EXPECT_TRUE(screen->take().empty());
    }
}

TEST_F(VRadioListTest, ValueByIndex)
{
    auto list = radio({});
    list->setValueIndex(2);
    EXPECT_EQ(values(), "..X");
    EXPECT_EQ(list->getValueIndex(), 2);
    EXPECT_EQ(screen->take(), Ids{20});

    list->setValueIndex(5); // out of range: the selection is unchecked, nothing else is chosen
    EXPECT_EQ(values(), "...");
    EXPECT_EQ(list->getValue(), boxes[2]);
    EXPECT_TRUE(screen->take().empty());

    list->setValueIndex(0);
    EXPECT_EQ(values(), "X..");
    list->resetValue();
    EXPECT_EQ(values(), "...");
    EXPECT_EQ(list->getValue(), nullptr);
    EXPECT_EQ(list->getValueIndex(), -1);
    screen->take();

    // The list's own activation sends its event; its state is not handed to the boxes.
    EXPECT_TRUE(list->activate());
    EXPECT_EQ(screen->take(), Ids{20});
    std::vector<std::int32_t> before;
    for (const auto& b : boxes)
        before.push_back(b->getState());
    EXPECT_FALSE(list->setState(2));
    for (std::size_t i = 0; i < boxes.size(); ++i)
        EXPECT_EQ(boxes[i]->getState(), before[i]);
}

} // namespace
