#pragma once

#include "lumo/screen/XMLScreen.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace lumo::core {
class TimerAnimator;
}

namespace game::marl::screens {

// A screen file that fades in after an optional delay and fades out before it goes away: the base of the story
// and mini-game screens. Its content (tasks, objects, player) runs only while it is fully shown; during the delay
// and the fades it stands still. The screen parameters "screen.fade.in" (200), "screen.delay" (0) and
// "screen.fade.out" (200) give the times in ms; a fade of 0 or less is skipped.
class FadeScreen : public lumo::screen::XMLScreen {
public:
    FadeScreen() = default;
    // parameters, when given, are copied into the screen's own.
    explicit FadeScreen(std::string file, const std::shared_ptr<lumo::xml::Attributes>& parameters = nullptr);

    using XMLScreen::init;
    // The root is disabled and transparent, then the file is read.
    void init() override;
    // The base start, then the delay and the fade-in.
    void start() override;
    // Content runs while the root is enabled, fully opaque and no fade-out has begun; otherwise only the delay
    // and the fade advance.
    bool update(std::int64_t dt) override;
    // Draws the root only while it is enabled and not transparent.
    void show(lumo::core::Render& render) override;
    using XMLScreen::show;
    // Fades the root out from 1 and deletes it at the end, which closes the screen; a screen that shows nothing
    // yet or has no fade-out closes at once.
    bool close() override;
    using XMLScreen::close;

    static constexpr std::int32_t DEFAULT_FADE_IN = 200;
    static constexpr std::int32_t DEFAULT_FADE_OUT = 200;

protected:
    // Whether the content runs this frame.
    bool running() const;

    // The running fade-in or fade-out of the root.
    std::shared_ptr<lumo::core::TimerAnimator> fader;
    // The running delay that enables the root.
    std::shared_ptr<lumo::core::TimerAnimator> enabler;

private:
    bool fadingOut = false;
};

} // namespace game::marl::screens
