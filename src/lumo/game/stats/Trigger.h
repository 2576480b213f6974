#pragma once

#include "lumo/game/stats/Condition.h"
#include "lumo/game/stats/Value.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lumo::engine {
class DataRes;
}
namespace lumo::xml {
class Attributes;
}

namespace lumo::game::stats {

class StatsEvent;

// The rule unit of a statistics tree: a one-shot value, 0 while armed and 1 once fired, with conditions over
// other values of the tree and a parameter set holding its actions and whatever the game reads. It fires at
// most once: when every condition holds at an evaluation, the number becomes 1 and the node applies the
// actions and passes the event on. Persisted like any value, so a trigger fired in an earlier run stays fired.
// Build it in a std::shared_ptr and call init once before adding it to a node: its event names it as source.
class Trigger : public Value {
public:
    using Condition = stats::Condition;

    // The id sent when the element names none: no handler acts on it.
    static constexpr std::int32_t noEvent = std::numeric_limits<std::int32_t>::min();

    // An absent name is chosen by init from the attributes.
    Trigger(std::optional<std::string> name, const std::shared_ptr<Stats>& stats);

    // Takes every attribute as the parameters, names an unnamed trigger "t" + the string hash of the
    // parameters' text form (stable across runs and attribute orders, as that form lists names in byte
    // order), reads "condition" (tokens between single spaces; tokens without a symbol skipped), "storage" and
    // "eventid". A malformed number is a NumberFormatException. res is not used.
    virtual void init(const xml::Attributes& attrs, const std::shared_ptr<engine::DataRes>& res);

    // The parameters: the actions and the game's own settings. Never null after init.
    virtual const std::shared_ptr<xml::Attributes>& params() const { return parameters; }

    // One evaluation by the node's cycle: nothing once fired (number above 0) or without conditions; otherwise
    // every condition is evaluated (none skipped, so a sectioned one still creates its value), and when all
    // hold and the number is below 1 the number becomes 1 and the node fires the event at once.
    virtual void update();

    const std::vector<Condition>& getConditions() const { return conditions; }
    const std::optional<std::string>& getStorage() const { return storage; }
    const std::shared_ptr<StatsEvent>& getEvent() const { return event; }
    bool isAutoname() const { return autoname; }

    // name=number, " [", " " + condition + " " per condition, "] VALUES (", then per condition the current
    // value's text or "NULL : " + (section + "/") + name, separated by single spaces, then ")".
    std::string toString() const override;
    using core::Object::toString;

private:
    std::vector<Condition> conditions;
    std::shared_ptr<StatsEvent> event;
    std::optional<std::string> storage;
    std::shared_ptr<xml::Attributes> parameters;
    bool autoname;

    bool holds(const Condition& condition, Stats& node) const;
};

} // namespace lumo::game::stats
