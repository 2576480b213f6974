#pragma once

#include "lumo/game/stats/Equation.h"

#include <optional>
#include <string>
#include <string_view>

namespace lumo::game::stats {

class Stats;

// One condition of a trigger: a value, named alone or as section ":" name, compared with a number. Read from
// one token of a trigger's "condition" attribute, such as count>=3 or bag:key=1.
class Condition {
public:
    using Equation = stats::Equation;

    Condition(std::optional<std::string> storage, std::string name, float target, const Equation& op);

    // The condition of one token, or none when the token holds no comparison symbol (an empty token included).
    // The first symbol of "<=", ">=", ">", "!=", "=", "<" that occurs anywhere decides, so a two-character
    // symbol wins over the one-character symbol it begins or ends with; the name part is split at its first
    // ":" into section and name. A number that cannot be read is a NumberFormatException.
    static std::optional<Condition> parse(std::string_view text);

    // Reads the value from stats: in the node with this condition's section (created there with 0 when
    // missing), or by lookup when the condition names none (nothing created). False when there is no value.
    bool isTrue(Stats& stats) const;
    // The same, but always in the node with the given section, whatever section the condition names.
    bool isTrue(const std::string& section, Stats& stats) const;

    const std::optional<std::string>& getStorage() const { return storage; }
    const std::string& getName() const { return name; }
    float getTarget() const { return target; }
    const Equation& getOp() const { return *op; }

    // name + symbol + target.
    std::string toString() const;

private:
    std::optional<std::string> storage;
    std::string name;
    float target;
    const Equation* op;
};

} // namespace lumo::game::stats
