#include "lumo/engine/ScreenManager.h"

#include "lumo/util/Numeric.h"

#include <mutex>

namespace lumo::engine {

namespace {

std::mutex instanceLock;
std::shared_ptr<ScreenManager> instance;

std::int32_t scaled(std::int32_t size, float f)
{
    // The product in single precision, as the screen files' fractions were laid out against.
    const float product = static_cast<float>(size) * f;
    return util::Numeric::saturate<std::int32_t>(product);
}

} // namespace

std::shared_ptr<ScreenManager> ScreenManager::getInstance()
{
    std::lock_guard guard(instanceLock);
    if (!instance)
        instance = std::make_shared<ScreenManager>();
    return instance;
}

void ScreenManager::Reset()
{
    std::shared_ptr<ScreenManager> old;
    {
        std::lock_guard guard(instanceLock);
        old.swap(instance);
    }
}

void ScreenManager::setScreenSize(std::int32_t width, std::int32_t height)
{
    auto manager = getInstance();
    manager->screenWidth.store(width, std::memory_order_relaxed);
    manager->screenHeight.store(height, std::memory_order_relaxed);
}

std::int32_t ScreenManager::getScreenWidth()
{
    return getInstance()->screenWidth.load(std::memory_order_relaxed);
}

std::int32_t ScreenManager::getScreenHeight()
{
    return getInstance()->screenHeight.load(std::memory_order_relaxed);
}

std::int32_t ScreenManager::screenX(float f)
{
    return scaled(getScreenWidth(), f);
}

std::int32_t ScreenManager::screenY(float f)
{
    return scaled(getScreenHeight(), f);
}

} // namespace lumo::engine
