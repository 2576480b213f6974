#pragma once

#include <memory>
#include <mutex>
#include <utility>

namespace lumo::core {

// The one place where an engine-wide service is installed: the host puts its object in at start-up, engine code
// reads it from any thread. Every service class keeps one slot and forwards its static Init, Reset and
// getInstance here. The rule a caller must know: the object a slot lets go of (replaced or reset) is released
// after the lock is given back, so its destructor may use the service again — it then sees the new state —
// without deadlocking.
template <class T>
class ServiceSlot {
public:
    ServiceSlot() = default;
    // A slot that starts with an object, for services that have a default before the host installs one.
    explicit ServiceSlot(std::shared_ptr<T> initial) : object(std::move(initial)) {}
    ServiceSlot(const ServiceSlot&) = delete;
    ServiceSlot& operator=(const ServiceSlot&) = delete;

    // Installs service (null empties the slot) and returns it.
    std::shared_ptr<T> install(std::shared_ptr<T> service)
    {
        std::shared_ptr<T> result = service;
        exchange(std::move(service));
        return result;
    }

    void reset() { exchange(nullptr); }

    // The installed object, or null.
    std::shared_ptr<T> get() const
    {
        std::lock_guard guard(mutex);
        return object;
    }

    bool installed() const
    {
        std::lock_guard guard(mutex);
        return object != nullptr;
    }

private:
    void exchange(std::shared_ptr<T> service)
    {
        {
            std::lock_guard guard(mutex);
            object.swap(service);
        }
        // service now holds the old object; if this was its last reference it dies here, outside the lock.
    }

    mutable std::mutex mutex;
    std::shared_ptr<T> object;
};

} // namespace lumo::core
