#pragma once

#include "lumo/core/Application.h"
#include "lumo/core/Object.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace lumo::engine {
class MediaPlayer;
class ScreenManager;
} // namespace lumo::engine

namespace lumo::se::core {
class RenderImage;
}

namespace lumo::core {
class Render;
}

namespace lumo::se::screen {
class Loading;
}

namespace lumo::se::app {

class AppletClock;
class Page;
struct PageEvent;

// The engine embedded in a web page as a component: a much smaller host than the desktop program, without
// settings files, full screen, scaling, native text entry or media set-up. Its parameters come from the page:
// "screen" (the start screen's class), "locales" and "quit" (the page shown when the engine ends). The desktop
// program never makes one.
//
// Threads: init, start (the loop) and paint run on the page's thread for the component; processEvent on the
// page's event thread, holding the screen manager's lock as the loop does.
class Applet : public lumo::core::Object, public lumo::core::Application {
public:
    // Makes the media player installed for the screens; none installs no player.
    using PlayerFactory = std::function<std::shared_ptr<engine::MediaPlayer>()>;

    Applet(Page& page, AppletClock& clock, PlayerFactory makePlayer);
    ~Applet() override;

    // Reads the page's parameters and installs the host services and the loading screen; opens the start
    // screen. Failures are logged as errors.
    virtual void init();
    // Runs the loop on the calling thread until the engine ends or the page stops the component.
    virtual void start();
    virtual void stop();
    virtual void destroy();
    virtual void run();
    // Draws the screens into the off-screen picture, which the next turn of the loop copies out.
    virtual void paint();
    virtual void processEvent(const PageEvent& event);
    // The component keeps no log of its own.
    virtual void log(std::string_view message);

    // --- the engine's host operations ---

    void quit() override;
    // A page has no close request to confirm: both end the run.
    void quit(bool) override { quit(); }
    void setLoadProgress(float fraction) override;
    void startLoader() override;
    void stopLoader() override;

    // No native text entry, full screen, settings or browser of its own here.
    bool activate(const std::shared_ptr<ivo::VOEditBox>& box) override;
    bool deactivate(const std::shared_ptr<ivo::VOEditBox>& box, bool commit, bool fire) override;
    void gc() override {}
    std::optional<std::string> getParam(std::string_view key) override;
    std::string getVersion() override;
    bool isDebug() override { return false; }
    bool isFullScreen() override { return false; }
    bool isFullScreenSupported() override { return false; }
    bool isSwitchScreenModeSupported() override { return false; }
    bool isWindowModeSupported() override { return false; }
    void openURL(std::string_view address) override;
    void save() override {}
    void setFullScreen(bool on) override;
    void switchFullScreenMode() override {}

    std::int32_t getWidth() const { return width; }
    std::int32_t getHeight() const { return height; }
    const std::optional<std::string>& getStartScreen() const { return startScreen; }
    const std::optional<std::string>& getLocales() const { return locales; }
    const std::optional<std::string>& getQuitPage() const { return quitPage; }
    const std::shared_ptr<screen::Loading>& getLoading() const { return loading; }

private:
    void initialize();
    void turn(std::int64_t dt);
    void leave();

    Page& page;
    AppletClock& clock;
    PlayerFactory makePlayer;
    std::shared_ptr<engine::ScreenManager> screens;
    std::shared_ptr<screen::Loading> loading;
    std::int32_t width = 800;
    std::int32_t height = 600;
    std::optional<std::string> startScreen;
    std::optional<std::string> locales;
    std::optional<std::string> quitPage;
    // The off-screen picture of the logical size and its render; made by run.
    std::shared_ptr<se::core::RenderImage> offscreen;
    std::shared_ptr<lumo::core::Render> render;
};

} // namespace lumo::se::app
