#pragma once

#include "lumo/se/app/DisplayMode.h"

#include <memory>
#include <mutex>
#include <optional>

namespace lumo::se::app {

class EventThread;
class Host;
class Screens;
class Window;

// The desktop's screen device as the application sees it: the desktop's own mode, the mode chosen for full
// screen and the mode the display is in now; the current window and the one drawing surface that every window
// shows. It creates and closes windows, and switches between a window and full screen by making a new window.
// Runs on the main thread; every platform call goes through the event thread.
class Display {
public:
    Display(Host& host, EventThread& events);
    ~Display();
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

    // Reads the desktop's mode and chooses the full-screen mode for the logical screen size.
    void initDisplay();

    // Closes the current window, then makes the surface (first time only) and a new window, windowed or full
    // screen by fullscreen(); falls back to a window when full screen cannot be set.
    void createWindow();
    // Gives full screen up and closes the current window; the surface stays.
    void closeWindow();

    // Makes window the full-screen window in mode, or (no window) gives full screen up. False after a failure
    // (logged); a window without a mode fails at once.
    bool setMode(const std::shared_ptr<Window>& window, const std::optional<DisplayMode>& mode);

    // Switches by re-creating the window; whether the requested mode is in force afterwards.
    bool setFullScreen(bool on);
    bool isFullScreen() const;
    // Whether the desktop is strictly larger than the logical screen in both directions.
    bool isWindowModeSupported() const;
    bool isFullScreenSupported() const { return true; }

    // Iconifying a full-screen window hands the desktop its own mode back; restoring takes full screen again.
    void suspendFullScreen();
    void resumeFullScreen();
    void iconify();
    void toFront();

    std::shared_ptr<Window> getWindow() const;
    std::shared_ptr<Screens> getScreens() const;

    bool fullscreen() const;
    void setFullscreen(bool on);
    DisplayMode getWndMode() const;
    DisplayMode getDspMode() const;
    std::optional<DisplayMode> getFsMode() const;

private:
    void createSurface();

    Host& host;
    EventThread& events;
    mutable std::mutex lock;
    std::shared_ptr<Screens> vscreens;
    std::shared_ptr<Window> wnd;
    std::shared_ptr<Window> fsWindow;
    DisplayMode wndMode;
    DisplayMode dspMode;
    std::optional<DisplayMode> fsMode;
    bool wantFull = true;
};

} // namespace lumo::se::app
