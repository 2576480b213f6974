#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace lumo::core {
class Image;
class Visible;
} // namespace lumo::core

namespace lumo::vo {
class VObject;
}

namespace lumo::se::app {

class MainQueue;
class Window;

// What the window, the drawing surface and the display ask of the application that owns them. The desktop
// application implements it; tests use a fake.
//
// Threads: the activation handlers, onClose, switchFullScreenMode and the debug actions change screens, media and
// the window, so the window's event thread never calls them itself: it posts them to mainQueue(), which the main
// thread drains. The getters are safe on any thread.
class Host {
public:
    // The loading screen and the lock its updates are made under; painting it holds the same lock.
    struct Loading {
        std::shared_ptr<lumo::core::Visible> screen;
        std::shared_ptr<std::recursive_mutex> lock;
    };

    virtual ~Host() = default;

    // The effective setting of key, absent when not set.
    virtual std::optional<std::string> getParam(std::string_view key) = 0;

    // The debug mode fixed at start-up (it switches the debug keys on).
    virtual bool debugMode() = 0;

    // The application's current window, or none.
    virtual std::shared_ptr<Window> getWindow() = 0;

    // An image of the application's own resources (letterbox tile, cursors, icon), or none.
    virtual std::shared_ptr<lumo::core::Image> getImage(std::string_view name) = 0;

    // The loading screen when it exists and is visible; an empty screen otherwise.
    virtual Loading visibleLoading() = 0;

    // The engine cursor chosen by the screens, and handing it on (the application decides whether engine
    // cursors are on).
    virtual std::shared_ptr<vo::VObject> getCursor() = 0;
    virtual void setCursor(const std::shared_ptr<vo::VObject>& cursor) = 0;

    // Where the event thread hands work to the main thread.
    virtual MainQueue& mainQueue() = 0;

    // --- main thread only ---
    virtual void onActivate() = 0;
    virtual void onDeactivate() = 0;
    virtual void onMinimize() = 0;
    virtual void onRestore() = 0;
    virtual void onClose() = 0;
    virtual void switchFullScreenMode() = 0;
    // Frame statistics on or off (a debug key).
    virtual void toggleDumpFPS() = 0;

protected:
    Host() = default;
    Host(const Host&) = default;
    Host& operator=(const Host&) = default;
};

} // namespace lumo::se::app
