#pragma once

#include <memory>

namespace lumo::game::stats {

class StatsEvent;

// The receiver of a tree's fired triggers: one object for every node of a tree. The tree ignores the result.
class StatsHandler {
public:
    virtual ~StatsHandler() = default;

    // True when the event was handled.
    virtual bool process(const std::shared_ptr<StatsEvent>& event) = 0;
};

} // namespace lumo::game::stats
