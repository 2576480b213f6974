#pragma once

#include "lumo/core/Object.h"

#include <atomic>
#include <cstdint>
#include <memory>

namespace lumo::engine {

// Keeper of the screens drawn into the back buffer; at this stage the logical screen size, which every
// screen unit of the engine (the fractions of the screen files) is measured against. The host sets the size
// once at start-up, before the first screen is built; readers take it when they need it.
class ScreenManager : public core::Object {
public:
    ScreenManager() = default;

    // The one instance, made when first asked for.
    static std::shared_ptr<ScreenManager> getInstance();

    // Drops the instance; the next getInstance makes a new one.
    static void Reset();

    static void setScreenSize(std::int32_t width, std::int32_t height);
    static std::int32_t getScreenWidth();
    static std::int32_t getScreenHeight();

    // screenWidth · f in single precision, truncated toward zero (no half-pixel rounding).
    static std::int32_t screenX(float f);
    // screenHeight · f, the same way.
    static std::int32_t screenY(float f);

private:
    // Atomic: set on the main thread at start-up, read by the threads that build screens.
    std::atomic<std::int32_t> screenWidth{0};
    std::atomic<std::int32_t> screenHeight{0};
};

} // namespace lumo::engine
