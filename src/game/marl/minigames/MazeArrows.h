#pragma once

#include "lumo/vo/VImage.h"

#include <cstdint>
#include <memory>

namespace game::marl::minigames {

class MazeMouse;

// The arrow overlay of the maze: an image seen only through a window of "clip.width" × "clip.height" pixels
// centred on the mouse. A window of 0 × 0 shows nothing of it.
class MazeArrows : public lumo::vo::VImage {
public:
    MazeArrows() = default;
    explicit MazeArrows(std::shared_ptr<MazeMouse> mouse) : mouse(std::move(mouse)) {}

    std::int32_t getClipWidth() const { return clipWidth; }
    std::int32_t getClipHeight() const { return clipHeight; }

    // Clipped to the window around the mouse, then the clip goes back to the whole screen.
    void draw(lumo::core::Render& render, std::int32_t x, std::int32_t y) override;

    // The image's settings, then "clip.width" and "clip.height".
    void init(const std::shared_ptr<lumo::xml::Attributes>& attributes,
              const std::shared_ptr<lumo::engine::DataRes>& resources) override;

private:
    std::shared_ptr<MazeMouse> mouse;
    std::int32_t clipWidth = 0;
    std::int32_t clipHeight = 0;
};

} // namespace game::marl::minigames
