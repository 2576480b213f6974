/*
 * Splits a trigger token into section, name, comparison and target, then tests it on demand by
 * reading the named value from a Stats and handing both numbers to the Equation that parse looked
 * up.
 */
#include "lumo/game/stats/Condition.h"

#include "lumo/game/stats/Stats.h"
#include "lumo/game/stats/Value.h"
#include "lumo/util/FloatFormat.h"
#include "lumo/util/StringUtil.h"

#include <array>

namespace lumo::game::stats {

Condition::Condition(std::optional<std::string> storage, std::string name, float target, const Equation& op)
    : storage(std::move(storage)), name(std::move(name)), target(target), op(&op)
{}

std::optional<Condition> Condition::parse(std::string_view text)
{
    // Two-character symbols before the single characters they contain, so that a>=3 is not read as "a>" = 3.
    static constexpr std::array<std::string_view, 6> symbols = {"<=", ">=", ">", "!=", "=", "<"};
    for (const std::string_view symbol : symbols) {
        const std::size_t at = text.find(symbol);
        if (at == std::string_view::npos)
            continue;
        // For bag:key=1 the symbol is at 7, so left is bag:key and the target 1; the colon at 3
        // then gives section bag and name key.
        const std::string_view left = text.substr(0, at);
        const float target = util::StringUtil::parseFloat(text.substr(at + symbol.size()));
        // getEquation returns null for an unknown symbol, so each entry of symbols must also be in
        // its table.
        const Equation& op = *Equation::getEquation(symbol);
        const std::size_t colon = left.find(':');
        if (colon == std::string_view::npos)
            return Condition(std::nullopt, std::string(left), target, op);
        return Condition(std::string(left.substr(0, colon)), std::string(left.substr(colon + 1)), target, op);
    }
    return std::nullopt;
}

bool Condition::isTrue(Stats& stats) const
{
    if (storage)
        return isTrue(*storage, stats);
    const std::shared_ptr<Value> value = stats.lookup(name);
    // A missing value makes the condition false even for !=, since op is not asked.
    return value && op->isTrue(value->get(), target);
}

bool Condition::isTrue(const std::string& section, Stats& stats) const
{
    const std::shared_ptr<Value> value = stats.get(section, name);
    return value && op->isTrue(value->get(), target);
}

std::string Condition::toString() const
{
    return name + std::string(op->symbol()) + util::FloatFormat::toString(target);
}

} // namespace lumo::game::stats
