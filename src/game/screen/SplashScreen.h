#pragma once

#include "lumo/event/KeyHandler.h"
#include "lumo/event/MouseHandler.h"
#include "lumo/screen/XMLScreen.h"
#include "lumo/vo/VOList.h"
#include "lumo/xml/IVOFactory.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace lumo::core {
class TimerAnimator;
}

namespace game::screen {

// A timed sequence of full-screen frames shown before the start screen. Each "frame" element of the splash file
// holds an image or a small screen file ("src"), lasts "time" ms (3000) from "delay" (the end of the frames
// before it) and fades in and out over a fifth of its time. Space, Escape or a click skips to the end of the
// current frame; after the last one the splash closes and opens its target.
class SplashScreen : public lumo::screen::XMLScreen,
                     public lumo::event::KeyHandler,
                     public lumo::event::MouseHandler,
                     public lumo::xml::IVOFactory {
public:
    // One frame's content; it is removed from the screen when its fade-out ends.
    class Frame : public lumo::vo::VOList {
    public:
        using lumo::vo::VOList::init;
        // The container's own settings, then the content of "src". A content that cannot be built is logged
        // and leaves the frame with what was built so far.
        void init(const std::shared_ptr<lumo::xml::Attributes>& attributes,
                  const std::shared_ptr<lumo::engine::DataRes>& resources) override;
    };

    SplashScreen(std::string file, std::shared_ptr<lumo::screen::Screen> target);

    // Frames for "frame" elements in any letter case, timed as they come; none for other elements.
    std::shared_ptr<lumo::vo::VObject> create(const std::string& name,
                                              const std::shared_ptr<lumo::xml::Attributes>& attributes,
                                              const std::shared_ptr<lumo::engine::DataRes>& resources) override;

    using lumo::screen::XMLScreen::init;
    // Reads the file (making the frames), then schedules the close at the end of the last frame.
    void init() override;

    using lumo::screen::Screen::process;
    bool process(const std::shared_ptr<lumo::event::KeyEvent>& event) override;
    bool process(const std::shared_ptr<lumo::event::MouseEvent>& event) override;

    // Advances the whole screen to the end of the current frame.
    virtual void skipFrame();

    using lumo::screen::Screen::close;
    // Closes the splash and opens the target in its place.
    bool close() override;

    std::int32_t getFinishTime() const { return finishTime; }

private:
    std::shared_ptr<lumo::screen::Screen> target;
    std::int32_t finishTime = 0;
    // One timer per frame ending at the frame's end, in the order the frames were made.
    std::vector<std::shared_ptr<lumo::core::TimerAnimator>> steps;
};

} // namespace game::screen
