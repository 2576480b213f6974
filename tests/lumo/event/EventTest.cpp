/*
 * Checks event objects by themselves, without draining the queue: the id, voID and text that
 * result from their constructors, who owns the source and the payload, and which kinds an event
 * reports. An event refers to its source weakly, so a test has to hold the source in a variable of
 * its own for as long as it expects to see it. Texts are compared whole, which is possible because
 * the sources used have a fixed hash and name. Texts and kinds are driven by tables.
 */
#include "lumo/core/Exceptions.h"
#include "lumo/event/FocusEvent.h"
#include "lumo/event/GameEvent.h"
#include "lumo/event/KeyCodes.h"
#include "lumo/event/KeyEvent.h"
#include "lumo/event/LUMOEvent.h"
#include "lumo/event/MouseEvent.h"
#include "lumo/event/UpEvent.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

using namespace lumo;
using event::Event;
using event::FocusEvent;
using event::GameEvent;
using event::LUMOEvent;

// A source with a fixed hash and text, so ids and texts can be stated exactly.
class Named : public core::Object {
public:
    explicit Named(std::int32_t hash) : hash(hash) {}
    std::int32_t hashCode() const override { return hash; }
    std::string toString() const override { return "named#" + std::to_string(hash); }

private:
    std::int32_t hash;
};

TEST(LUMOEvent, IdsAndVoIDsFromEachConstructor)
{
    const auto source = std::make_shared<Named>(-123456);
    // With only a source given, the source's hash becomes the id, negative values included. The
    // voID is then -1, meaning none, and is left out of the text.
    const LUMOEvent fromSource(source);
    EXPECT_EQ(fromSource.getID(), -123456);
    EXPECT_EQ(fromSource.getVoID(), -1);
    EXPECT_EQ(fromSource.paramString(), "LUMO id=-123456");

    // An explicit 0 is an id like others and is not replaced by the hash.
    const LUMOEvent withId(source, 0);
    EXPECT_EQ(withId.getID(), 0);
    EXPECT_EQ(withId.getVoID(), -1);

    const LUMOEvent withVo(source, 7, 0);
    EXPECT_EQ(withVo.getVoID(), 0);
    EXPECT_EQ(withVo.paramString(), "LUMO id=7 VO=0"); // voID 0 is a real object
}

// An event made from a weak reference is the one made from a strong reference to the same source: an object
// names itself so. A weak reference to nothing, or to a source gone, gives an event without a source.
TEST(LUMOEvent, FromWeakSourceAsFromStrongOne)
{
    const auto source = std::make_shared<Named>(5);
    // Declared outside the block so that it outlives the object it points to: brief dies at the
    // closing brace and leaves this reference expired.
    std::weak_ptr<core::Object> gone;
    {
        const auto brief = std::make_shared<Named>(6);
        gone = brief;
    }
    struct Case {
        const char* what;
        std::weak_ptr<core::Object> weak;
        std::shared_ptr<core::Object> strong;
    };
    // The strong column holds what the weak one should resolve to, so an empty reference and an
    // expired one are both compared with an event made from null.
    const Case cases[] = {
        {"a living source", source, source},
        {"no source", {}, nullptr},
        {"a source gone", gone, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::shared_ptr<LUMOEvent> made = LUMOEvent::make(c.weak, 42, 3);
        const LUMOEvent expected(c.strong, 42, 3);
        EXPECT_EQ(made->getSource(), c.strong);
        EXPECT_EQ(made->getID(), 42);
        EXPECT_EQ(made->getVoID(), 3);
        EXPECT_TRUE(made->isLUMOEvent());
        EXPECT_TRUE(made->isDownEvent());
        // The text contains the class name, the parameters and the source, so this one comparison
        // covers all three.
        EXPECT_EQ(made->toString(), expected.toString());
    }

    // Held weakly as any event's source.
    auto owned = std::make_shared<Named>(7);
    const std::shared_ptr<LUMOEvent> made = LUMOEvent::make(owned, 1, -1);
    EXPECT_EQ(made->getSource(), owned);
    // This was the last strong reference; the event made from it must not have kept a second one.
    owned.reset();
    EXPECT_EQ(made->getSource(), nullptr);
}

TEST(LUMOEvent, IdFromAbsentSourceFails)
{
    // Without a source there is no hash to take the id from.
    EXPECT_THROW(LUMOEvent(nullptr), core::NullPointerException);
    EXPECT_NO_THROW(LUMOEvent(nullptr, -1)); // a given id needs no source
}

// One event with its expected texts; a null text means that only paramString is compared for that
// row.
struct TextCase {
    std::shared_ptr<Event> event;
    const char* paramString;
    const char* text;
};

TEST(Event, ParamStringAndToString)
{
    const auto source = std::make_shared<Named>(5);
    // The ids 4 and -1 lie outside the named focus types and must read "unknown" rather than fail.
    // A source of null is written as "null".
    const TextCase cases[] = {
        {std::make_shared<Event>(source, 3), "", "lumo::event::Event[] on named#5"},
        {std::make_shared<LUMOEvent>(nullptr, -1, 12), "LUMO id=-1 VO=12",
         "lumo::event::LUMOEvent[LUMO id=-1 VO=12] on null"},
        {std::make_shared<GameEvent>(source, 42), "GAME_EVENT 42", "lumo::event::GameEvent[GAME_EVENT 42] on named#5"},
        {std::make_shared<GameEvent>(source, 42, 3), "GAME_EVENT 42 VO=3", nullptr},
        {std::make_shared<FocusEvent>(source, FocusEvent::LOST), "LOST", nullptr},
        {std::make_shared<FocusEvent>(source, FocusEvent::GET), "GET", nullptr},
        {std::make_shared<FocusEvent>(source, FocusEvent::CHECK), "CHECK", nullptr},
        {std::make_shared<FocusEvent>(source, FocusEvent::CHANGED), "CHANGED", nullptr},
        {std::make_shared<FocusEvent>(source, 4), "unknown", nullptr},
        {std::make_shared<FocusEvent>(source, -1), "unknown", nullptr},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.event->paramString(), c.paramString);
        if (c.text != nullptr) {
            EXPECT_EQ(c.event->toString(), c.text);
        }
    }
}

TEST(Event, EventObjectToStringNamesTheSource)
{
    // The temporary is destroyed at the end of this statement, before toString runs.
    const event::EventObject object(std::make_shared<Named>(9));
    EXPECT_EQ(object.toString(), "lumo::event::EventObject[source=null]"); // the temporary source is gone
    const auto source = std::make_shared<Named>(9);
    EXPECT_EQ(event::EventObject(source).toString(), "lumo::event::EventObject[source=named#9]");
}

TEST(Event, SourceIsNotKeptAlive)
{
    auto source = std::make_shared<Named>(1);
    const std::weak_ptr<Named> watch = source;
    // The third argument is the payload, held by nobody but the event.
    const auto ev = std::make_shared<GameEvent>(source, 1, std::make_shared<Named>(2));
    EXPECT_EQ(ev->getSource(), source);
    source.reset();
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(ev->getSource(), nullptr);
    // Fatal on purpose, as the next line goes through the pointer.
    ASSERT_NE(ev->getData(), nullptr); // the payload, unlike the source, is owned
    EXPECT_EQ(ev->getData()->hashCode(), 2);
}

TEST(Event, FreshStateAndSetters)
{
    const auto source = std::make_shared<Named>(1);
    Event ev(source, 10, 1234);
    EXPECT_FALSE(ev.isConsumed());
    EXPECT_EQ(ev.getWhen(), 1234);
    // Without a time given, the event reports 0.
    EXPECT_EQ(Event(source, 10).getWhen(), 0);
    ev.consume();
    EXPECT_TRUE(ev.isConsumed());
    ev.setConsumed(false); // offered again as if new
    EXPECT_FALSE(ev.isConsumed());

    // A changed id and source are what the event then reports.
    LUMOEvent changed(source, 10, 3);
    // The voID is not touched, so it still appears as 3 in the text.
    changed.setID(11);
    changed.setSource(nullptr);
    EXPECT_EQ(changed.toString(), "lumo::event::LUMOEvent[LUMO id=11 VO=3] on null");
}

TEST(Event, PostingAnEventNotOwnedBySharedPtrFails)
{
    // Queue items hold their event by shared_ptr, and an event on the stack has no owner to share.
    // Posting it must throw instead of queueing a pointer that would dangle.
    Event ev(nullptr, 1);
    EXPECT_THROW(ev.post(nullptr), core::IllegalStateException);
}

// Event classes written outside the engine that carry a marker: on a plain event, and on an engine event,
// which then carries both markers.
class MarkedUp : public Event, public event::UpEvent {
public:
    MarkedUp() : Event(nullptr, 7) {}
};

// LUMOEvent already reports itself as a down event, so adding the up marker makes both answers
// true; neither hides the other.
class MarkedUpEngineEvent : public LUMOEvent, public event::UpEvent {
public:
    MarkedUpEngineEvent() : LUMOEvent(nullptr, 7) {}
};

// Joins the kinds in a fixed order, each followed by a space, so the expected strings in the table
// end in a space and a plain event gives an empty string.
std::string kindsOf(const Event& e)
{
    std::string kinds;
    kinds += e.isUpEvent() ? "up " : "";
    kinds += e.isDownEvent() ? "down " : "";
    kinds += e.isLUMOEvent() ? "lumo " : "";
    kinds += e.isFocusEvent() ? "focus " : "";
    kinds += e.isKeyEvent() ? "key " : "";
    kinds += e.isMouseEvent() ? "mouse " : "";
    return kinds;
}

// The event is built by a function rather than stored, so it comes into being when the test runs
// and not during static initialisation.
struct EventKindCase {
    const char* name;
    std::function<std::shared_ptr<Event>()> make;
    const char* kinds;
};

// A game event counts as an engine event, while a focus event is a down event without being one.
// The last two rows show that the marker alone decides about "up", whatever the class.
const EventKindCase eventKindCases[] = {
    {"plain event", [] { return std::make_shared<Event>(nullptr, 1); }, ""},
    {"engine event", [] { return std::make_shared<LUMOEvent>(nullptr, 1); }, "down lumo "},
    {"game event", [] { return std::make_shared<GameEvent>(nullptr, 1); }, "down lumo "},
    {"focus event", [] { return std::make_shared<FocusEvent>(nullptr, 1); }, "down focus "},
    {"key event", [] { return std::make_shared<event::KeyEvent>(nullptr, event::KeyEvent::KEY_PRESSED, event::VK_A); },
     "up key "},
    {"mouse event",
     [] { return std::make_shared<event::MouseEvent>(nullptr, event::MouseEvent::MOUSE_MOVED, 0, 0, 1, 1, 0); },
     "up mouse "},
    {"marker only", [] { return std::make_shared<MarkedUp>(); }, "up "},
    {"engine event marked up", [] { return std::make_shared<MarkedUpEngineEvent>(); }, "up down lumo "},
};

TEST(EventKinds, EachClassAndMarkerAddsItsOwnKind)
{
    for (const EventKindCase& c : eventKindCases)
        EXPECT_EQ(kindsOf(*c.make()), c.kinds) << c.name;
}

} // namespace
