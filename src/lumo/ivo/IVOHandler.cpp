/*
 * Keeps one interactive object in one of four states and decides which mouse, key and focus events
 * move it. State changes go through set, which checks the transition table, applies the state map
 * and then tells the object. A mouse event must first pass hitSpot, and the object's own mouse or
 * key handler gets its turn before the rules here. init fills the map and the table from the
 * attributes before it sets the first state, because set reads both.
 */
#include "lumo/ivo/IVOHandler.h"

#include "lumo/core/Exceptions.h"
#include "lumo/core/KindTable.h"
#include "lumo/engine/ScreenContext.h"
#include "lumo/event/FocusEvent.h"
#include "lumo/event/KeyCodes.h"
#include "lumo/event/KeyEvent.h"
#include "lumo/event/KeyHandler.h"
#include "lumo/event/MouseEvent.h"
#include "lumo/event/MouseHandler.h"
#include "lumo/ivo/IVObject.h"
#include "lumo/ivo/Stateable.h"
#include "lumo/util/Numeric.h"
#include "lumo/util/StringUtil.h"
#include "lumo/vo/VOContainer.h"
#include "lumo/xml/Attributes.h"
#include "lumo/xml/Setting.h"
#include "lumo/xml/SettingNames.h"

#include <array>
#include <string>
#include <string_view>

namespace lumo::ivo {

namespace {

// getStateMap hands this out by reference, so it needs static storage: a local map would be gone
// when the caller reads it.
constexpr IVOHandler::StateMap identityMap{0, 1, 2, 3};

// Rows for objects that show 1, 2, 3 and 4 visual states.
constexpr IVOHandler::StateMap defaultMaps[4] = {
    {0, 0, 0, 0},
    {0, 0, 1, 1},
    {0, 1, 1, 2},
    {0, 1, 2, 3},
};

// Whether the top of an object's parent chain is a screen that can show a cursor.
using ScreenKinds = core::KindTable<core::Object, engine::ScreenContext>;

// The object's cursor, shown by its screen (looked up in the screen's resource context). An object outside any
// screen has no cursor to show.
void showCursor(const std::optional<std::string>& name, IVObject& object)
{
    // Without a name the screen is not called at all, so highlighting an object that has no cursor
    // leaves the screen's cursor alone.
    if (!name)
        return;
    core::Object* top = object.getScreen();
    if (auto* screen = top != nullptr ? std::get<0>(ScreenKinds::find(top)) : nullptr)
        screen->showCursor(name);
}

} // namespace

// Guards the array lookups by state. They cast to size_t, where a negative state would turn into a
// huge index.
void IVOHandler::checkState(std::int32_t s)
{
    if (s < 0 || s > 3)
        throw core::IndexOutOfBoundsException("state " + std::to_string(s) + " outside 0..3");
}

const IVOHandler::StateMap& IVOHandler::getStateMap() const
{
    return stateMap ? *stateMap : identityMap;
}

std::int32_t IVOHandler::getStateMapping(std::int32_t i) const
{
    checkState(i);
    return getStateMap()[static_cast<std::size_t>(i)];
}

// Row n - 1 belongs to an object with n visual states, so n = 0 would read before the table and n
// = 5 past its end.
const IVOHandler::StateMap& IVOHandler::getDefaultMap(std::int32_t n)
{
    if (n < 1 || n > 4)
        throw core::IndexOutOfBoundsException("no default state map for " + std::to_string(n) + " states");
    return defaultMaps[n - 1];
}

// For n = 3 and i = 2 the row is {0, 1, 1, 2} and the result is 1. With n below 1 the answer is -1
// before i is even checked; n above 4 throws in getDefaultMap.
std::int32_t IVOHandler::getDefaultMapping(std::int32_t n, std::int32_t i)
{
    if (n < 1)
        return -1;
    checkState(i);
    return getDefaultMap(n)[static_cast<std::size_t>(i)];
}

// The row is a stored state, thus already mapped, while the column that set asks for is the
// requested state before mapping.
bool IVOHandler::allows(std::int32_t from, std::int32_t to) const
{
    checkState(from);
    checkState(to);
    return stateChangeMap[static_cast<std::size_t>(from)][static_cast<std::size_t>(to)];
}

bool IVOHandler::set(std::int32_t s, IVObject* object)
{
    // This comes before the test for an unchanged state, so even a request for the current state
    // needs its own entry in the table.
    if (!allows(state, s))
        return false;
    // With the map {0, 0, 1, 1}, a request for 3 from state 0 is checked as the move 0 to 3 but
    // stored as 1. The next request is then checked against row 1.
    if (stateMap) {
        s = (*stateMap)[static_cast<std::size_t>(s)];
        // A map set from code may hold anything; the stored state indexes the transition table next time.
        checkState(s);
    }
    // Staying in the same state counts as success, and setState is not called again.
    if (state == s)
        return true;
    // Stored before the object is told, so setState already sees the new state through getState.
    // If setState returns false the new state stays, so false from set does not prove that nothing
    // changed.
    state = s;
    if (Stateable* stateable = object != nullptr ? object->asStateable() : nullptr)
        return stateable->setState(s);
    return true;
}

// The values are not checked here. One outside 0..3 makes set throw when the state mapped to it is
// requested.
void IVOHandler::setStateMap(std::int32_t m0, std::int32_t m1, std::int32_t m2, std::int32_t m3)
{
    stateMap = StateMap{m0, m1, m2, m3};
}

void IVOHandler::setStateMap(const StateMap& map)
{
    stateMap = map;
}

void IVOHandler::setSpot(float x, float y, float w, float h)
{
    spot.setRect(x, y, w, h);
}

void IVOHandler::setSpot(const geom::Rectangle2D& rectangle)
{
    spot.setRect(rectangle.getX(), rectangle.getY(), rectangle.getWidth(), rectangle.getHeight());
}

bool IVOHandler::hitSpot(std::int32_t x, std::int32_t y, IVObject& object) const
{
    const std::int32_t w = object.getWidth();
    const std::int32_t h = object.getHeight();
    // Also keeps the divisions below from dividing by zero.
    if (w < 1 || h < 1)
        return false;
    const geom::Rectangle& r = object.getRect(nullptr);
    // Turns the point into a fraction of the box: with r.x = 100 and w = 50, x = 125 gives 0.5.
    // That matches the units of spot, whatever the object's size.
    const float fx = static_cast<float>(util::Numeric::wrapSub(x, r.x)) / static_cast<float>(w);
    const float fy = static_cast<float>(util::Numeric::wrapSub(y, r.y)) / static_cast<float>(h);
    return spot.contains(fx, fy);
}

bool IVOHandler::hitSpot(event::MouseEvent& event, IVObject& object) const
{
    const geom::Rectangle& r = object.getRect(nullptr);
    const auto rx = static_cast<float>(r.x);
    const auto ry = static_cast<float>(r.y);
    const auto rw = static_cast<float>(r.width);
    const auto rh = static_cast<float>(r.height);
    // The reverse of the point test: the fractions are scaled up to screen units. A box at (100,
    // 50) of 200 × 40 with spot (0.25, 0, 0.5, 1) gives the area (150, 50) of 100 × 40.
    const geom::Rectangle area(util::Numeric::saturate<std::int32_t>(rx + rw * spot.x),
                               util::Numeric::saturate<std::int32_t>(ry + rh * spot.y),
                               util::Numeric::saturate<std::int32_t>(rw * spot.width),
                               util::Numeric::saturate<std::int32_t>(rh * spot.height));
    // The tests below take the event's spot rectangle (position ± radius) in screen coordinates.
    const geom::Rectangle eventSpot = event.getSpot();
    if (!eventSpot.intersects(area))
        return false;
    // A threshold of 0 still runs the alpha test; a negative one skips it.
    if (hitAlpha >= 0 && !object.hitAlpha(eventSpot.x, eventSpot.y, eventSpot.width, eventSpot.height, hitAlpha))
        return false;
    if (hitChilds && object.asContainer() != nullptr &&
        !object.hit(eventSpot.x, eventSpot.y, eventSpot.width, eventSpot.height))
        return false;
    return true;
}

bool IVOHandler::process(const std::shared_ptr<event::Event>& event, IVObject* object)
{
    if (!event)
        return false;
    // The casts are unchecked, so isMouseEvent and isKeyEvent must hold only for objects of those
    // classes. The typed pointer then selects the matching overload.
    if (event->isMouseEvent())
        return process(std::static_pointer_cast<event::MouseEvent>(event), object);
    if (event->isKeyEvent())
        return process(std::static_pointer_cast<event::KeyEvent>(event), object);
    return false;
}

bool IVOHandler::process(const std::shared_ptr<event::FocusEvent>& event, IVObject* object)
{
    if (!event)
        return false;
    const bool isEnabled = state != State::DISABLED;
    switch (event->getID()) {
    case event::FocusEvent::LOST:
        // A disabled object answers true but keeps its state; setting ACTIVE here would enable it
        // just because the focus moved on.
        return isEnabled ? set(State::ACTIVE, object) : true;
    case event::FocusEvent::GET:
        if (!isEnabled)
            return false;
        set(State::SELECTED, object);
        return true;
    case event::FocusEvent::CHECK:
        return isEnabled;
    default:
        return false;
    }
}

bool IVOHandler::process(const std::shared_ptr<event::KeyEvent>& event, IVObject* object)
{
    if (!event)
        return false;
    // When the object's own handler takes the key, Enter no longer activates the object.
    if (event::KeyHandler* keyHandler = object != nullptr ? object->asKeyHandler() : nullptr;
        keyHandler != nullptr && keyHandler->process(event))
        return true;
    if (event->getID() == event::KeyEvent::KEY_RELEASED && event->getKeyCode() == event::VK_ENTER) {
        // Consumed whatever activate answers.
        event->consume();
        return object != nullptr && object->activate();
    }
    return false;
}

bool IVOHandler::process(const std::shared_ptr<event::MouseEvent>& event, IVObject* object)
{
    // Only objects that show their state take the highlight and the press; a plain container lets the
    // pointer through.
    if (!event || object == nullptr || object->asStateable() == nullptr)
        return false;
    const std::int32_t id = event->getID();
    if (!hitSpot(*event, *object)) {
        // Leaving the spot ends the highlight. An object that still has the focus goes back to
        // SELECTED, not ACTIVE, so that passing the pointer over it does not lose the sign of
        // focus.
        if (state == State::HIGLIGHTED && id == event::MouseEvent::MOUSE_MOVED)
            return set(object->focused() ? State::SELECTED : State::ACTIVE, object);
        return false;
    }
    if (event::MouseHandler* mouseHandler = object->asMouseHandler();
        mouseHandler != nullptr && mouseHandler->process(event))
        return true;

    switch (id) {
    case event::MouseEvent::MOUSE_MOVED:
        switch (state) {
        case State::ACTIVE:
            // An event already consumed belongs to another object. If the highlight is refused,
            // the event stays unconsumed and others may still take it.
            if (event->isConsumed() || !set(State::HIGLIGHTED, object))
                return false;
            event->consume();
            showCursor(cursor, *object);
            return true;
        case State::HIGLIGHTED:
            if (event->isConsumed()) // an object above took the pointer
                return object->focused() ? false : set(State::ACTIVE, object);
            // Consumed on each move, not just on entering, or an object asked later could
            // highlight itself as well. The result is false because the state did not change.
            event->consume();
            return false;
        case State::SELECTED:
            // The highlight replaces SELECTED while the pointer is over the object; the branch for
            // a missed spot brings it back if the object is still focused.
            event->consume();
            set(State::HIGLIGHTED, object);
            showCursor(cursor, *object);
            return false;
        default:
            return false;
        }
    case event::MouseEvent::MOUSE_PRESSED:
        if (event->isConsumed())
            return false;
        // The press is taken even if the table then refuses SELECTED.
        event->consume();
        return set(State::SELECTED, object);
    case event::MouseEvent::MOUSE_RELEASED:
        if (event->isConsumed())
            return false;
        event->consume();
        set(State::SELECTED, object);
        // The result is that of the activation; the outcome of the state change just before is not
        // used.
        return object->activate();
    default:
        return false;
    }
}

namespace {

// The order must match Slot below, as gather fills the results by position. A new setting needs an
// entry in both and in the static_assert.
constexpr std::array<std::string_view, 15> handlerSettings{
    "states", "states.0", "states.1", "states.2", "states.3",  "enabled",    "state", "followmouse",
    "spotx",  "spoty",    "spotw",    "spoth",    "hit.alpha", "hit.childs", "cursor"};
constexpr xml::SettingNames handlerNames(handlerSettings);

enum Slot : std::uint8_t {
    STATES,
    STATES_ROW, // four rows, one per state
    // Leaves slots 1 to 4 for the rows, so STATES_ROW + from addresses the row of state from and
    // ENABLED is 5.
    ENABLED = STATES_ROW + 4,
    STATE,
    FOLLOW_MOUSE,
    SPOT_X,
    SPOT_Y,
    SPOT_W,
    SPOT_H,
    HIT_ALPHA,
    HIT_CHILDS,
    CURSOR
};
// Each slot names the setting at its place in the list.
static_assert(handlerSettings[STATES] == "states" && handlerSettings[STATES_ROW] == "states.0" &&
              handlerSettings[STATES_ROW + 3] == "states.3" && handlerSettings[ENABLED] == "enabled" &&
              handlerSettings[STATE] == "state" && handlerSettings[FOLLOW_MOUSE] == "followmouse" &&
              handlerSettings[SPOT_X] == "spotx" && handlerSettings[SPOT_Y] == "spoty" &&
              handlerSettings[SPOT_W] == "spotw" && handlerSettings[SPOT_H] == "spoth" &&
              handlerSettings[HIT_ALPHA] == "hit.alpha" && handlerSettings[HIT_CHILDS] == "hit.childs" &&
              handlerSettings[CURSOR] == "cursor" && handlerSettings.size() == CURSOR + 1);

} // namespace

[[gnu::hot]] void IVOHandler::init(const std::shared_ptr<xml::Attributes>& attributes,
                                   const std::shared_ptr<engine::DataRes>& /*resources*/)
{
    if (!attributes)
        throw core::NullPointerException("no attributes");
    // Every setting found in one pass over the set; each is read where the steps below come to it.
    std::array<xml::Setting, handlerSettings.size()> found{};
    attributes->gather(handlerNames, found.data());

    if (found[STATES]) {
        const std::string states(found[STATES].text());
        // One character is a count of visual states: "3" selects {0, 1, 1, 2}. Other lengths are
        // read as one digit per state, so "0112" gives the same map.
        if (states.size() == 1) {
            const std::int32_t n = util::StringUtil::parseInt(states);
            if (n < 1 || n > 4)
                throw core::IllegalArgumentException("\"states\" must be 1..4, not " + states);
            stateMap = getDefaultMap(n);
        } else {
            StateMap map = identityMap;
            // States without a digit keep the identity, so "00" gives {0, 0, 2, 3}; digits after
            // the fourth are ignored.
            for (std::size_t i = 0; i < states.size() && i < map.size(); ++i) {
                const std::int32_t value = static_cast<unsigned char>(states[i]) - '0';
                if (value < 0 || value > 3)
                    throw core::IllegalArgumentException("\"states\" entries must be 0..3: " + states);
                map[i] = value;
            }
            // Assigned only once the digits have passed, so a bad one leaves the previous map in
            // place.
            stateMap = map;
        }
    }

    for (std::size_t from = 0; from < 4; ++from) {
        const xml::Setting& row = found[STATES_ROW + from];
        if (!row)
            continue;
        // The row lists the states that may be reached: "013" allows 0, 1 and 3 and forbids 2. An
        // empty row forbids all moves from that state, while an absent one keeps its entries.
        const std::string_view allowed = row.text();
        for (std::size_t to = 0; to < 4; ++to)
            stateChangeMap[from][to] = allowed.find(static_cast<char>('0' + to)) != std::string_view::npos;
    }

    // Without "enabled" the object stays as enabled or disabled as it was. The two set calls that
    // follow pass no object, so setState is not called, and a move the table refuses is silently
    // skipped.
    const bool on = found[ENABLED] ? util::StringUtil::parseBoolean(found[ENABLED].text()) : state != State::DISABLED;
    set(on ? State::ACTIVE : State::DISABLED);
    set(found[STATE] ? util::StringUtil::parseInt(found[STATE].text()) : state);
    if (found[FOLLOW_MOUSE])
        followMouse = util::StringUtil::parseBoolean(found[FOLLOW_MOUSE].text());
    // Each part of the spot is read on its own; those not given keep their value, at first the
    // whole box.
    if (found[SPOT_X])
        spot.x = found[SPOT_X].number();
    if (found[SPOT_Y])
        spot.y = found[SPOT_Y].number();
    if (found[SPOT_W])
        spot.width = found[SPOT_W].number();
    if (found[SPOT_H])
        spot.height = found[SPOT_H].number();
    if (found[HIT_ALPHA])
        hitAlpha = util::StringUtil::parseInt(found[HIT_ALPHA].text());
    if (found[HIT_CHILDS])
        hitChilds = util::StringUtil::parseBoolean(found[HIT_CHILDS].text());
    // Unlike the settings above, an absent cursor clears the one set before.
    cursor = found[CURSOR] ? std::optional<std::string>(found[CURSOR].text()) : std::nullopt;
}

} // namespace lumo::ivo
