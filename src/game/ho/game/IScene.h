#pragma once

#include <string>

namespace game::ho::game {

// What the progress state asks of the open hidden-object scene when a trigger fires: rebuild the bag bar, put an
// item into the bag, show an interactive object. The scene is a screen; the progress state finds the topmost one
// on the stack and looks its objects up by name through the screen itself.
class IScene {
public:
    virtual ~IScene() = default;

    virtual void createCase() = 0;
    virtual void addItemToCase(const std::string& name, bool fly) = 0;
    virtual void showIO(const std::string& name) = 0;
};

} // namespace game::ho::game
