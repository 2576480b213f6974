/*
 * Turns an attribute set into conditions and tests them until they all hold in one evaluation.
 * init fills the conditions, the storage and the event; update reads them against the owning node
 * and, on firing, passes it that same event object. The number is the only record of having fired,
 * so setting it back to 0 arms the trigger again.
 */
#include "lumo/game/stats/Trigger.h"

#include "lumo/game/stats/Stats.h"
#include "lumo/game/stats/StatsEvent.h"
#include "lumo/util/FloatFormat.h"
#include "lumo/util/StringUtil.h"
#include "lumo/util/Utf8.h"
#include "lumo/xml/Attributes.h"

namespace lumo::game::stats {

Trigger::Trigger(std::optional<std::string> name, const std::shared_ptr<Stats>& stats)
    : Value(name.value_or(std::string()), 0.0f, stats), parameters(std::make_shared<xml::Attributes>()), autoname(!name)
{
    // A provisional name until init; the parameter hides the member, so this-> is needed to reach
    // it.
    if (autoname)
        this->name = std::string("v").append(std::to_string(hashCode()));
}

void Trigger::init(const xml::Attributes& attrs, const std::shared_ptr<engine::DataRes>& /*res*/)
{
    parameters = attrs.clone();
    // Equal attributes give equal names, and changing an attribute gives, hash collisions aside, a
    // new one.
    if (autoname)
        name = std::string("t").append(std::to_string(util::Utf8::hash(parameters->toString())));
    conditions.clear();
    if (const auto text = parameters->view("condition")) {
        for (const std::string& token : util::StringUtil::split(*text, " ")) {
            if (auto condition = Condition::parse(token))
                conditions.push_back(std::move(*condition));
        }
    }
    storage = parameters->get("storage");
    const std::int32_t id = parameters->get("eventid", noEvent);
    // Built here because weak_from_this is still empty in the constructor.
    event = std::make_shared<StatsEvent>(std::static_pointer_cast<Trigger>(weak_from_this().lock()), id);
}

bool Trigger::holds(const Condition& condition, Stats& node) const
{
    return storage ? condition.isTrue(*storage, node) : condition.isTrue(node);
}

void Trigger::update()
{
    // An empty list must stop here, since the loop below would leave all true and fire at once.
    if (get() > 0.0f || conditions.empty())
        return;
    // The node is held for the whole evaluation: a handler reached by fire may drop it from its tree.
    const std::shared_ptr<Stats> node = getStats();
    if (!node)
        return;
    bool all = true;
    for (const Condition& condition : conditions) {
        // No short cut: a condition with a section creates its value even after a false one.
        if (!holds(condition, *node))
            all = false;
    }
    // NaN gets past the first test, as NaN > 0 is false, but stops here because NaN < 1 is false
    // too.
    if (!all || !(get() < 1.0f))
        return;
    set(1.0f);
    // With the number already 1, an update re-entered from the handler returns at its first test
    // unless the handler reset it.
    if (event) {
        const std::shared_ptr<core::Object> keep = weak_from_this().lock(); // the handler may drop this trigger
        node->fire(event);
    }
}

std::string Trigger::toString() const
{
    std::string text = Value::toString() + " [";
    for (const Condition& condition : conditions)
        text.append(" ").append(condition.toString()).append(" ");
    text += "] VALUES (";
    const std::shared_ptr<Stats> node = getStats();
    bool first = true;
    for (const Condition& condition : conditions) {
        if (!first)
            text += " ";
        first = false;
        std::shared_ptr<Value> value;
        // Without a node, or without the value, a condition on hp in section s prints as "NULL :
        // s/hp".
        if (node) {
            if (condition.getStorage()) {
                if (const auto holder = node->getStats(*condition.getStorage()))
                    value = holder->lookup(condition.getName());
            } else {
                value = node->lookup(condition.getName());
            }
        }
        if (value) {
            text += value->toString();
        } else {
            text += "NULL : ";
            if (condition.getStorage())
                text.append(*condition.getStorage()).append("/");
            text += condition.getName();
        }
    }
    return text + ")";
}

} // namespace lumo::game::stats
