/*
 * Draws the overlay image through a clip window that is worked out anew from the mouse's position
 * at each draw, so it follows the mouse as it runs.
 */
#include "game/marl/minigames/MazeArrows.h"

#include "game/marl/minigames/MazeMouse.h"

#include "lumo/core/Render.h"
#include "lumo/engine/ScreenManager.h"
#include "lumo/xml/Attributes.h"

namespace game::marl::minigames {

void MazeArrows::draw(lumo::core::Render& render, std::int32_t x, std::int32_t y)
{
    if (!mouse)
        return;
    // With the mouse at x 300 and a width of 100, the window starts at 250.
    render.setClip(mouse->x - clipWidth / 2, mouse->y - clipHeight / 2, clipWidth, clipHeight);
    VImage::draw(render, x, y);
    // Without this, whatever is drawn next would stay cut to the window.
    render.setClip(0, 0, lumo::engine::ScreenManager::getScreenWidth(), lumo::engine::ScreenManager::getScreenHeight());
}

void MazeArrows::init(const std::shared_ptr<lumo::xml::Attributes>& attributes,
                      const std::shared_ptr<lumo::engine::DataRes>& resources)
{
    VImage::init(attributes, resources);
    clipWidth = attributes->get("clip.width", clipWidth);
    clipHeight = attributes->get("clip.height", clipHeight);
}

} // namespace game::marl::minigames
