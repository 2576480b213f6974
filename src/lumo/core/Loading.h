#pragma once

#include "lumo/screen/XMLScreen.h"

#include <memory>
#include <mutex>
#include <string>

namespace lumo::core {

// The loading screen's base: a screen that the host shows while another screen is built and that learns how
// far the building has gone. It is a screen file reader as well, so a loading screen may be drawn from a file
// or in code. The host's loader thread updates it under lock() while the building thread reports progress and
// the window's thread paints it; a subclass that shows the progress does it under the same lock.
class Loading : public screen::XMLScreen {
public:
    Loading() = default;
    explicit Loading(std::string file) : screen::XMLScreen(std::move(file)) {}

    // p from 0 to 1; the base only stores it.
    virtual void setProgress(float p);
    float getProgress() const;

    // Held while the screen is updated and while it is painted.
    const std::shared_ptr<std::recursive_mutex>& lock() const { return guard; }

protected:
    float progress = 0.0F;

private:
    std::shared_ptr<std::recursive_mutex> guard = std::make_shared<std::recursive_mutex>();
};

} // namespace lumo::core
