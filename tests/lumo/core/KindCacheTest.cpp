#include "lumo/core/Object.h"
#include "lumo/core/Updatable.h"
#include "lumo/event/Event.h"
#include "lumo/event/FocusEvent.h"
#include "lumo/event/GameEvent.h"
#include "lumo/event/KeyEvent.h"
#include "lumo/event/LUMOEvent.h"
#include "lumo/event/MouseEvent.h"
#include "lumo/event/UpEvent.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace lumo::core {
namespace {

// An event class written outside the engine that only carries the marker.
class MarkedUp : public event::Event, public event::UpEvent {
public:
    MarkedUp() : Event(nullptr, 7) {}
};

std::string kindsOf(const event::Event& e)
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

struct EventKindCase {
    const char* name;
    std::function<std::shared_ptr<event::Event>()> make;
    const char* kinds;
};

const EventKindCase eventKindCases[] = {
    {"plain event", [] { return std::make_shared<event::Event>(nullptr, 1); }, ""},
    {"engine event", [] { return std::make_shared<event::LUMOEvent>(nullptr, 1); }, "down lumo "},
    {"game event", [] { return std::make_shared<event::GameEvent>(nullptr, 1); }, "down lumo "},
    {"focus event", [] { return std::make_shared<event::FocusEvent>(nullptr, 1); }, "down focus "},
    {"key event", [] { return std::make_shared<event::KeyEvent>(nullptr, event::KeyEvent::KEY_PRESSED, 65); },
     "up key "},
    {"mouse event",
     [] { return std::make_shared<event::MouseEvent>(nullptr, event::MouseEvent::MOUSE_MOVED, 0, 0, 1, 1, 0); },
     "up mouse "},
    {"marker only", [] { return std::make_shared<MarkedUp>(); }, "up "},
};

TEST(KindCache, EventsAnswerTheirKindsFromTheirClassesAndMarkers)
{
    for (const EventKindCase& c : eventKindCases) {
        const std::shared_ptr<event::Event> e = c.make();
        EXPECT_EQ(kindsOf(*e), c.kinds) << c.name;
        EXPECT_EQ(kindsOf(*e), c.kinds) << c.name << " (kept answer)";
    }
}

// A base that asks its own kinds while it is being built, when its dynamic type is still only the base.
class AsksEarly : public Object {
public:
    AsksEarly() { early = asUpdatable(); }
    Updatable* early = nullptr;
};

class Ticker : public AsksEarly, public Updatable {
public:
    bool update(std::int64_t) override { return false; }
};

TEST(KindCache, AnAnswerGivenDuringConstructionIsNotKept)
{
    const auto ticker = std::make_shared<Ticker>();
    EXPECT_EQ(ticker->early, nullptr);
    EXPECT_EQ(ticker->asUpdatable(), static_cast<Updatable*>(ticker.get()));
}

TEST(KindCache, ACopyAnswersForItselfNotForItsOriginal)
{
    const auto original = std::make_shared<Ticker>();
    ASSERT_EQ(original->asUpdatable(), static_cast<Updatable*>(original.get()));
    const auto copy = std::make_shared<Ticker>(*original);
    EXPECT_EQ(copy->asUpdatable(), static_cast<Updatable*>(copy.get()));
}

TEST(KindCache, AnObjectNotOwnedBySharedPtrStillAnswers)
{
    Ticker onStack;
    EXPECT_EQ(onStack.asUpdatable(), static_cast<Updatable*>(&onStack));
    Object plain;
    EXPECT_EQ(plain.asUpdatable(), nullptr);
    EXPECT_EQ(plain.asEventHandler(), nullptr);
}

} // namespace
} // namespace lumo::core
