#include "lumo/engine/Application.h"

#include "lumo/core/ServiceSlot.h"

namespace lumo::engine {

namespace {

// Written once at start-up, read from any thread afterwards.
constinit core::ServiceSlot<core::Application> installed;

} // namespace

void Application::Init(std::shared_ptr<core::Application> app)
{
    installed.install(std::move(app));
}

std::shared_ptr<core::Application> Application::getInstance()
{
    return installed.get();
}

bool Application::Initialized()
{
    return installed.installed();
}

void Application::Reset()
{
    installed.reset();
}

void Application::GC()
{
    // On a copy of the reference: the host's gc may take its time, and nothing should wait for it.
    if (auto app = getInstance())
        app->gc();
}

} // namespace lumo::engine
