/*
 * Finds a comparison by its symbol among six function-local statics, created on the first call and
 * shared from then on, so callers can keep the returned pointer.
 */
#include "lumo/game/stats/Equation.h"

#include <array>

namespace lumo::game::stats {

const Equation* Equation::getEquation(std::string_view symbol)
{
    static const EQ eq;
    static const NEQ neq;
    static const GT gt;
    static const EQGT eqgt;
    static const LS ls;
    static const EQLS eqls;
    static const std::array<const Equation*, 6> ops = {&eq, &neq, &gt, &eqgt, &ls, &eqls};
    for (const Equation* op : ops) {
        if (op->symbol() == symbol)
            return op;
    }
    return nullptr;
}

} // namespace lumo::game::stats
