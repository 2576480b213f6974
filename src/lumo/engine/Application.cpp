#include "lumo/engine/Application.h"

#include <mutex>

namespace lumo::engine {

namespace {

// Written once at start-up, read from any thread afterwards; the lock keeps tests that install and reset
// instances free of races.
std::mutex lock;
std::shared_ptr<core::Application> instance;

} // namespace

void Application::Init(std::shared_ptr<core::Application> app)
{
    std::lock_guard guard(lock);
    instance = std::move(app);
}

std::shared_ptr<core::Application> Application::getInstance()
{
    std::lock_guard guard(lock);
    return instance;
}

bool Application::Initialized()
{
    std::lock_guard guard(lock);
    return instance != nullptr;
}

void Application::Reset()
{
    std::shared_ptr<core::Application> old;
    {
        std::lock_guard guard(lock);
        old.swap(instance);
    }
    // old is released here, outside the lock, in case its destructor reaches back.
}

void Application::GC()
{
    // Called outside the lock: the host's gc may take its time.
    if (auto app = getInstance())
        app->gc();
}

} // namespace lumo::engine
