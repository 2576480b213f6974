#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace lumo::ivo {
class VOEditBox;
}

namespace lumo::core {

// The services of the running application that the host offers the engine: native text entry, memory
// release, the loading screen, start-up settings and display modes. Engine code reaches the installed object
// through lumo::engine::Application::getInstance.
class Application {
public:
    virtual ~Application() = default;

    // Begins the host's native text entry for the box; true when the box is being edited afterwards.
    virtual bool activate(const std::shared_ptr<ivo::VOEditBox>& box) = 0;

    // Ends that text entry; the box's own deactivate(commit, fire) decides. True when the entry was ended.
    virtual bool deactivate(const std::shared_ptr<ivo::VOEditBox>& box, bool commit, bool fire) = 0;

    // Releases memory no longer in use.
    virtual void gc() = 0;

    // The text of a start-up setting, or absent.
    virtual std::optional<std::string> getParam(std::string_view key) = 0;

    virtual std::string getVersion() = 0;

    // The "debug" setting.
    virtual bool isDebug() = 0;

    virtual bool isFullScreen() = 0;
    virtual bool isFullScreenSupported() = 0;
    virtual bool isSwitchScreenModeSupported() = 0;
    virtual bool isWindowModeSupported() = 0;

    // Opens the address in the system's browser.
    virtual void openURL(std::string_view address) = 0;

    // Ends the run at the next frame.
    virtual void quit() = 0;
    // With confirm, behaves as the window's close request (which may ask the player first); without, quit().
    virtual void quit(bool confirm) = 0;

    // Stores the user settings.
    virtual void save() = 0;

    virtual void setFullScreen(bool on) = 0;

    // Building progress for the loading screen: growing fractions from 0 to 1.
    virtual void setLoadProgress(float fraction) = 0;

    // Shows the loading screen on the loader thread from now on / stops it.
    virtual void startLoader() = 0;
    virtual void stopLoader() = 0;

    virtual void switchFullScreenMode() = 0;

protected:
    Application() = default;
    Application(const Application&) = default;
    Application& operator=(const Application&) = default;
};

} // namespace lumo::core
