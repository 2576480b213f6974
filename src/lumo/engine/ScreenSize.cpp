#include "lumo/engine/ScreenSize.h"

#include "lumo/util/Numeric.h"

#include <atomic>

namespace lumo::engine {

namespace {

// Both start at 0: before the host sets a size, every object placed by fractions lands at the origin.
std::atomic<std::int32_t> screenWidth{0};
std::atomic<std::int32_t> screenHeight{0};

std::int32_t scaled(std::int32_t size, float f)
{
    // The product in single precision, as the screen files' fractions were laid out against.
    const float product = static_cast<float>(size) * f;
    return util::Numeric::saturate<std::int32_t>(product);
}

} // namespace

void ScreenSize::set(std::int32_t width, std::int32_t height)
{
    screenWidth.store(width, std::memory_order_relaxed);
    screenHeight.store(height, std::memory_order_relaxed);
}

std::int32_t ScreenSize::width()
{
    return screenWidth.load(std::memory_order_relaxed);
}

std::int32_t ScreenSize::height()
{
    return screenHeight.load(std::memory_order_relaxed);
}

std::int32_t ScreenSize::x(float f)
{
    return scaled(width(), f);
}

std::int32_t ScreenSize::y(float f)
{
    return scaled(height(), f);
}

} // namespace lumo::engine
