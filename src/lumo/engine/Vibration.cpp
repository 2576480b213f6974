#include "lumo/engine/Vibration.h"

#include <mutex>

namespace lumo::engine {

namespace {

std::mutex lock;
std::shared_ptr<Vibration> instance;

} // namespace

std::shared_ptr<Vibration> Vibration::getInstance()
{
    std::lock_guard guard(lock);
    return instance;
}

void Vibration::Init(std::shared_ptr<Vibration> vibration)
{
    std::lock_guard guard(lock);
    instance = std::move(vibration);
}

void Vibration::vibrate(std::int32_t) {}

} // namespace lumo::engine
