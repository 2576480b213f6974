#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace lumo::se::app {

// A display mode of the desktop: size in pixels, bits per pixel and refresh rate. The choice of the full-screen
// mode and the pixel-aspect correction are plain arithmetic on these values, so they need no display.
class DisplayMode {
public:
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t bitDepth = 0;
    std::int32_t refreshRate = 0;

    bool operator==(const DisplayMode&) const = default;

    // "1280x720 bits32 hz:60", as the display notes write a mode.
    std::string toString() const;

    // The full-screen mode for a logical screen of w × h on a desktop in mode desktop. With keepResolution the
    // desktop's own mode is used when it is at least w × h. Otherwise the modes at least w × h whose aspect is
    // within 0.15 of the desktop's are candidates, in list order; a later one replaces the chosen one only when
    // it is no larger and has no fewer bits and no lower rate. None when nothing qualifies.
    static std::optional<DisplayMode> choose(const DisplayMode& desktop, std::span<const DisplayMode> modes,
                                             std::int32_t w, std::int32_t h, bool keepResolution);

    // The vertical stretch of a picture shown in mode on a screen whose desktop is desktop: a mode of another
    // aspect is spread over the same physical screen, so its pixels are not square.
    static float heightRate(const DisplayMode& desktop, const DisplayMode& mode);
};

} // namespace lumo::se::app
