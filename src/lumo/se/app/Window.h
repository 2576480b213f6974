#pragma once

#include "lumo/core/Object.h"
#include "lumo/geom/Point.h"
#include "lumo/se/app/DisplayMode.h"
#include "lumo/se/core/Handles.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

union SDL_Event;
struct SDL_Window;
struct SDL_Renderer;

namespace lumo::event {
class MouseEvent;
}

namespace lumo::se::app {

class EventThread;
class Host;
class Screens;
class TexturePresenter;

// The program's top-level window: it turns the window system's events into the engine's input events in logical
// coordinates, queued with the screen manager as their handler, and window events into the application's
// activation handlers. Presses, releases, clicks, drags and keys are queued at once; mouse moves are only
// recorded, and updateMouse turns them into at most one move event per frame, always the same event object.
//
// Threads: processEvent runs on the window system's event thread, which alone touches the native window; it
// holds the screen manager's lock while it translates, and hands everything that changes screens or media to
// the main thread (Host::mainQueue). updateMouse runs on the main thread or the loader thread.
class Window : public lumo::core::Object {
public:
    struct Insets {
        std::int32_t top = 0;
        std::int32_t left = 0;
        std::int32_t bottom = 0;
        std::int32_t right = 0;
    };

    // A window on the surface; its move event names it as the source.
    static std::shared_ptr<Window> Create(Host& host, std::shared_ptr<Screens> vscreens, std::string title);

    Window(Host& host, std::shared_ptr<Screens> vscreens, std::string title);
    ~Window() override;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Translates one event of the window system (event thread). Events reach the engine only while this window
    // is the application's current one.
    void processEvent(const SDL_Event& event);

    // Queues the reused move event when the mouse has moved (in surface pixels) since the last one queued.
    void updateMouse();

    // Lays the window out for a full-screen mode, or for a window centred on the desktop (mode none); sets the
    // surface's size and transform. Returns the window's top-left position for a window, none for a mode.
    std::optional<geom::Point> setMode(const std::optional<DisplayMode>& mode, const DisplayMode& desktop);

    // The size the window actually has, in the units of its mouse positions. A window system may give another
    // size than the one asked for (full screen without a window manager keeps the window's own size): the
    // surface's letterbox and its mouse mapping follow what the window has. Event thread.
    void takeSize(std::int32_t w, std::int32_t h);

    const std::string& getTitle() const { return title; }
    const std::shared_ptr<Screens>& getScreens() const { return vscreens; }
    std::optional<DisplayMode> getMode() const { return mode; }
    float getHRate() const { return hrate; }
    Insets getBorders() const { return borders; }
    // Frame insets, known once the window is shown (event thread).
    void setBorders(const Insets& insets);

    // The platform's id of the native window, 0 while there is none; set by the event thread when the window
    // is opened, before the opening request returns.
    std::uint32_t nativeId() const { return native.id; }

    // The last mouse position in surface pixels.
    std::int32_t getMX() const;
    std::int32_t getMY() const;

private:
    friend class EventThread;

    // The native window, its renderer and the textures the picture is presented from; made, used and released
    // on the event thread only.
    struct Native {
        // Released in reverse: the presenter's textures, then their renderer, then the window.
        se::core::SdlWindow window;
        se::core::SdlRenderer renderer;
        std::unique_ptr<TexturePresenter> presenter;
        std::uint32_t id = 0;
    };

    // Keys, text and the mouse over the field go to an open native text entry instead of the engine.
    bool routeToEdit(const SDL_Event& event);
    void mouseButton(const SDL_Event& event, bool pressed);
    void mouseMotion(const SDL_Event& event);
    void key(const SDL_Event& event, bool pressed);
    void text(const SDL_Event& event);
    void window(const SDL_Event& event);
    void queueMouse(std::int32_t id, std::int32_t modifiers, std::int32_t clickCount, std::int32_t button);
    void setPosition(std::int32_t x, std::int32_t y);

    Host& host;
    std::shared_ptr<Screens> vscreens;
    std::string title;
    std::optional<DisplayMode> mode;
    float hrate = 1.0F;
    Insets borders;
    std::int32_t tlX = 0;
    std::int32_t tlY = 0;

    // mx, my packed in one word, so a reader never sees half of a move.
    std::atomic<std::uint64_t> position{0};
    std::atomic<std::uint64_t> lastQueued{0};
    std::shared_ptr<event::MouseEvent> ME;

    // Buttons pressed without a drag since; a release of such a button is also a click (event thread).
    std::array<bool, 8> clickable{};

    Native native;
};

} // namespace lumo::se::app
