#pragma once

#include "lumo/core/Loading.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

namespace lumo::core {
class Render;
}

namespace lumo::font {
class Font;
}

namespace lumo::se::screen {

// The embedded component's loading screen, drawn in code straight onto the component's graphics: a black
// area, a white outlined bar that fills with the progress and "Loading..." under it. While started, a thread
// of its own draws it every 15 ms; the component's own loop draws nothing meanwhile.
class Loading : public lumo::core::Loading {
public:
    Loading(lumo::core::Render& g, std::int32_t width, std::int32_t height);
    ~Loading() override;

    // Nothing to read.
    void init() override {}
    // Starts the screen, its player and the drawing thread.
    void start() override;
    // Ends the drawing thread (waiting for it) and stops the screen.
    void stop() override;

    // The drawing thread's body: a picture at once, then every 15 ms while started.
    void run();
    // One picture.
    void paint();

private:
    lumo::core::Render& g;
    const std::int32_t width;
    const std::int32_t height;
    std::shared_ptr<font::Font> font;
    std::mutex threadLock;
    std::thread thread;
};

} // namespace lumo::se::screen
