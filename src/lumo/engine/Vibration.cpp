/*
 * Keeps the installed vibration service in one slot that the static accessors share; the base
 * vibrate ignores its argument.
 */
#include "lumo/engine/Vibration.h"

#include "lumo/core/ServiceSlot.h"

namespace lumo::engine {

namespace {

constinit core::ServiceSlot<Vibration> installed;

} // namespace

std::shared_ptr<Vibration> Vibration::getInstance()
{
    return installed.get();
}

void Vibration::Init(std::shared_ptr<Vibration> vibration)
{
    installed.install(std::move(vibration));
}

void Vibration::vibrate(std::int32_t) {}

} // namespace lumo::engine
