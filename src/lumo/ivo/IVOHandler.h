#pragma once

#include "lumo/geom/Rectangle2D.h"
#include "lumo/ivo/Stateable.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace lumo::engine {
class DataRes;
}

namespace lumo::event {
class Event;
class FocusEvent;
class KeyEvent;
class MouseEvent;
} // namespace lumo::event

namespace lumo::xml {
class Attributes;
}

namespace lumo::ivo {

class IVObject;

// The interaction state machine of one interactive object: one of four states, moved by mouse, key and focus
// events under the object's table of allowed transitions, with a map from the requested state to the stored
// one. The object is told each change when it is a Stateable. Only Stateable objects are highlighted or
// pressed by the mouse.
class IVOHandler {
public:
    // The states the handler moves between are the ones its objects show.
    using State = Stateable::State;

    using StateMap = std::array<std::int32_t, 4>;

    IVOHandler() = default;

    std::int32_t getState() const { return state; }
    bool is(std::int32_t s) const { return state == s; }

    // The object's own map, or the identity when it has none.
    const StateMap& getStateMap() const;
    std::int32_t getStateMapping(std::int32_t i) const;

    // The map of an object that shows n visual states (1..4); another n is an IndexOutOfBoundsException.
    static const StateMap& getDefaultMap(std::int32_t n);
    // -1 when n < 1.
    static std::int32_t getDefaultMapping(std::int32_t n, std::int32_t i);

    // The one way the state changes: refused (false) when the transition table forbids the move from the
    // current state to s; otherwise s goes through the state map and, when it differs from the current state, is
    // stored and passed to the object's setState when the object is a Stateable (whose result is returned).
    // A state outside 0..3 is an IndexOutOfBoundsException.
    bool set(std::int32_t s, IVObject* object);
    bool set(std::int32_t s) { return set(s, nullptr); }

    void setStateMap(std::int32_t m0, std::int32_t m1, std::int32_t m2, std::int32_t m3);
    // The values are copied.
    void setStateMap(const StateMap& map);

    // The active area as fractions of the object's screen box.
    const geom::Rectangle2D::Float& getSpot() const { return spot; }
    void setSpot(float x, float y, float w, float h);
    void setSpot(const geom::Rectangle2D& rectangle);

    // Whether the point falls in the spot of the object's screen box; never for an object of width or height 0.
    bool hitSpot(std::int32_t x, std::int32_t y, IVObject& object) const;
    // Whether the event's spot rectangle meets the object's spot, passing its alpha test (when "hit.alpha" is
    // set) and, for a container with "hit.childs", meeting one of its visible children.
    bool hitSpot(event::MouseEvent& event, IVObject& object) const;

    // Mouse and key events go to their forms below; anything else (and null) is false.
    bool process(const std::shared_ptr<event::Event>& event, IVObject* object);
    // LOST → ACTIVE, GET → SELECTED, CHECK → whether the object can take the focus (FocusEvent's types).
    bool process(const std::shared_ptr<event::FocusEvent>& event, IVObject* object);
    // Enter released activates the object.
    bool process(const std::shared_ptr<event::KeyEvent>& event, IVObject* object);
    // Highlight on entering the spot, press, release-and-activate; consumes the moves it takes, so that only
    // the topmost object under the pointer stays highlighted.
    bool process(const std::shared_ptr<event::MouseEvent>& event, IVObject* object);

    // The cursor shown when the pointer highlights the object, found through its screen's resource context;
    // absent for none (the screen's own cursor comes back once no object takes the pointer).
    const std::optional<std::string>& getCursor() const { return cursor; }
    void setCursor(std::optional<std::string> name) { cursor = std::move(name); }

    bool isFollowMouse() const { return followMouse; }
    void setFollowMouse(bool on) { followMouse = on; }

    // The alpha threshold of hit tests; -1 for none.
    std::int32_t getHitAlpha() const { return hitAlpha; }
    bool isHitChilds() const { return hitChilds; }

    // Whether the transition table allows the move from one state to another.
    bool allows(std::int32_t from, std::int32_t to) const;

    // "states", "states.0".."states.3", "enabled", "state", "followmouse", "spotx", "spoty", "spotw", "spoth",
    // "hit.alpha", "hit.childs", "cursor". A malformed value ends it with the getter's failure, the steps
    // before it applied.
    void init(const std::shared_ptr<xml::Attributes>& attributes, const std::shared_ptr<engine::DataRes>& resources);

private:
    static void checkState(std::int32_t s);

    std::int32_t state = State::ACTIVE;
    std::optional<StateMap> stateMap;
    // [from][to]: whether the move is allowed.
    std::array<std::array<bool, 4>, 4> stateChangeMap{
        {{true, true, true, true}, {true, true, true, true}, {true, true, true, true}, {true, true, true, true}}};
    geom::Rectangle2D::Float spot{0.0f, 0.0f, 1.0f, 1.0f};
    std::int32_t hitAlpha = -1;
    std::optional<std::string> cursor;
    bool followMouse = false;
    bool hitChilds = false;
};

} // namespace lumo::ivo
