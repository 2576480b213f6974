#pragma once

#include "lumo/se/app/DisplayMode.h"
#include "lumo/se/core/Handles.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace lumo::core {
class Image;
}

namespace lumo::se::app {

class Host;
class Window;

// The window system's event thread: the one thread that calls the platform's video functions. It creates,
// lays out and closes the windows, reads and switches display modes, pumps the platform's events into the
// windows' translation, and presents the surface's picture when a paint is asked for: the last finished
// picture, uploaded at its logical size and scaled into the letterbox by the window's renderer. Other threads
// reach the platform only through its requests: call runs a request on the thread and waits for it, post
// queues one.
class EventThread {
public:
    explicit EventThread(Host& host);
    // Stops the thread.
    ~EventThread();
    EventThread(const EventThread&) = delete;
    EventThread& operator=(const EventThread&) = delete;

    // Starts the thread and the platform's video on it; an IllegalStateException when the video cannot start.
    void start();
    // Closes the windows still open, ends the platform's video and joins the thread. Safe to call twice.
    void stop();
    bool running() const { return alive.load(); }
    bool onThread() const;

    // Runs the request on the event thread and waits; its failure is thrown here. On the event thread itself
    // it runs at once. With the thread stopped it is an IllegalStateException.
    void call(const std::function<void()>& request);
    void post(std::function<void()> request);

    // Asks for a paint of the current window: soon, or (now) and waits until it was presented.
    void requestPaint(bool now);
    // Pictures presented so far.
    std::uint64_t presented() const { return presentedCount.load(); }

    // --- display (each a request) ---

    DisplayMode desktopMode();
    std::vector<DisplayMode> displayModes();
    std::string displayName();

    // --- windows (each a request) ---

    // Shows a new native window for window: the logical size, not resizable, undecorated in full screen. The
    // frame insets are read into the window once it is shown.
    void openWindow(const std::shared_ptr<Window>& window, bool undecorated);
    // Lays the window out (Window::setMode) and applies it: a window centred on the desktop, or the surface of
    // a full-screen mode already set.
    void layoutWindow(const std::shared_ptr<Window>& window, const std::optional<DisplayMode>& mode,
                      const DisplayMode& desktop);
    // Makes the window the full-screen window in mode, or (none) gives full screen up; false on failure.
    bool setFullScreen(const std::shared_ptr<Window>& window, const std::optional<DisplayMode>& mode);
    bool isFullScreen(const std::shared_ptr<Window>& window);
    // Hides the native window and releases it; the surface stays for the next window.
    void closeWindow(const std::shared_ptr<Window>& window);
    void iconify(const std::shared_ptr<Window>& window);
    // Back from the icon, raised and given the focus.
    void toFront(const std::shared_ptr<Window>& window);
    void setIcon(const std::shared_ptr<Window>& window, const std::shared_ptr<lumo::core::Image>& image);

private:
    void run(std::promise<void>* started);
    void loop();
    void wake();
    void runRequests();
    void handle(const void* event);
    std::shared_ptr<Window> windowOf(std::uint32_t id) const;
    void paintCurrent();
    void applyCursor();
    void release(Window& window);

    Host& host;
    std::thread thread;
    std::atomic<bool> alive{false};
    std::atomic<bool> quit{false};
    std::thread::id threadId;
    std::uint32_t wakeType = 0;

    std::mutex requestLock;
    std::vector<std::function<void()>> requests;
    std::vector<std::function<void()>> runningRequests;

    std::atomic<bool> paintPending{false};
    std::atomic<std::uint64_t> presentedCount{0};
    std::mutex presentLock;
    std::condition_variable presentDone;

    // Event thread only.
    std::vector<std::shared_ptr<Window>> windows;
    std::uint64_t cursorVersion = ~std::uint64_t{0};
    se::core::SdlCursor customCursor;
};

} // namespace lumo::se::app
