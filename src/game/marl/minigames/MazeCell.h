#pragma once

#include "lumo/ivo/VListButton.h"

#include <cstdint>
#include <memory>
#include <string>

namespace game::marl::minigames {

// One cell of the maze board (element "cell"): a button that names the cells its passages lead to, one per
// direction. Only the cell the mouse stands in is asked, so a passage may be one-way; an empty name, or one that
// names no cell, is no passage.
class MazeCell : public lumo::ivo::VListButton {
public:
    // The directions, as the mouse turns to them.
    static constexpr std::int32_t NONE = -1;
    static constexpr std::int32_t TOP = 0;
    static constexpr std::int32_t BOTTOM = 1;
    static constexpr std::int32_t RIGHT = 2;
    static constexpr std::int32_t LEFT = 3;

    MazeCell() = default;

    // The cell's own name as the file gives it.
    const std::string& getId() const { return Id; }
    const std::string& getBottomId() const { return bottomId; }
    const std::string& getLeftId() const { return leftId; }
    const std::string& getRightId() const { return rightId; }
    const std::string& getTopId() const { return topId; }

    // The direction of the first passage (top, bottom, right, left) that names the target's id; NONE when none
    // does.
    std::int32_t isExistsTransitionTo(const lumo::vo::VObject& target) const;

    // The list button's settings, then "id", "top", "bottom", "right" and "left" (each kept when absent).
    void init(const std::shared_ptr<lumo::xml::Attributes>& attributes,
              const std::shared_ptr<lumo::engine::DataRes>& resources) override;

private:
    std::string Id;
    std::string topId;
    std::string bottomId;
    std::string rightId;
    std::string leftId;
};

} // namespace game::marl::minigames
