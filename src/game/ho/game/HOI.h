#pragma once

#include <memory>

namespace lumo::game::stats {
class Stats;
}

namespace game::ho::game {

// Where the scene's location rules find the progress they keep: the current episode's statistics.
class HOI {
public:
    HOI() = delete;

    // The episode node of the progress state, or null before an episode is loaded.
    static std::shared_ptr<lumo::game::stats::Stats> getCurrentStats();
};

} // namespace game::ho::game
