/*
 * Compares display modes by aspect, area, depth and rate, to pick a full-screen mode and to
 * correct for pixels that are not square.
 */
#include "lumo/se/app/DisplayMode.h"

#include <cmath>

namespace lumo::se::app {

namespace {

float aspect(const DisplayMode& mode)
{
    return static_cast<float>(mode.width) / static_cast<float>(mode.height);
}

} // namespace

std::string DisplayMode::toString() const
{
    return std::to_string(width) + "x" + std::to_string(height) + " bits" + std::to_string(bitDepth) +
           " hz:" + std::to_string(refreshRate);
}

std::optional<DisplayMode> DisplayMode::choose(const DisplayMode& desktop, std::span<const DisplayMode> modes,
                                               std::int32_t w, std::int32_t h, bool keepResolution)
{
    if (keepResolution && desktop.width >= w && desktop.height >= h)
        return desktop;
    // Guards the division in aspect; the loop makes the same test on a mode's height before
    // dividing.
    if (desktop.height <= 0)
        return std::nullopt;
    const float a = aspect(desktop);
    std::optional<DisplayMode> best;
    for (const DisplayMode& m : modes) {
        if (m.width < w || m.height < h || m.height <= 0 || std::fabs(aspect(m) - a) > 0.15F)
            continue;
        if (!best) {
            best = m;
            continue;
        }
        // Areas in 64 bits: two 32-bit sizes multiply past 32 bits.
        const std::int64_t area = std::int64_t{m.width} * m.height;
        const std::int64_t bestArea = std::int64_t{best->width} * best->height;
        // For a logical 800x600 on a 1920x1080 desktop, 1024x768 is out (1.33 against 1.78), and
        // 1280x720 replaces an earlier 1920x1080 of equal depth and rate.
        if (area <= bestArea && m.bitDepth >= best->bitDepth && m.refreshRate >= best->refreshRate)
            best = m;
    }
    return best;
}

float DisplayMode::heightRate(const DisplayMode& desktop, const DisplayMode& mode)
{
    // A 1024x768 mode on a 1600x900 desktop gives 1.78 / 1.33, about 1.33.
    return aspect(desktop) / aspect(mode);
}

} // namespace lumo::se::app
