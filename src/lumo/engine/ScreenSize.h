#pragma once

#include <cstdint>

namespace lumo::engine {

// The logical screen size: the size in pixels of the back buffer the screens are drawn into, which every screen
// unit of a screen file ("x", "w", "wrap" …) is a fraction of. The host sets it once at start-up, before the
// first screen is built; the screen manager's size operations act on it. Visual objects read it here rather
// than through the screen manager, so placing an object needs (and creates) no manager. Safe from any thread:
// set on the main thread, read by the threads that build screens.
class ScreenSize {
public:
    ScreenSize() = delete;

    static void set(std::int32_t width, std::int32_t height);
    static std::int32_t width();
    static std::int32_t height();

    // width · f in single precision, truncated toward zero (no half-pixel rounding); NaN gives 0 and values
    // beyond the 32-bit range saturate.
    static std::int32_t x(float f);
    // height · f, the same way.
    static std::int32_t y(float f);
};

} // namespace lumo::engine
