#pragma once

#include <cstdint>
#include <memory>

namespace lumo::engine {

// The access point of a vibration service. This class vibrates nowhere; a host that can vibrate installs a
// subclass with Init. The desktop host has none, so the instance stays absent.
class Vibration {
public:
    Vibration() = default;
    Vibration(const Vibration&) = delete;
    Vibration& operator=(const Vibration&) = delete;
    virtual ~Vibration() = default;

    // The installed service, or nullptr.
    static std::shared_ptr<Vibration> getInstance();

    static void Init(std::shared_ptr<Vibration> vibration);

    // Does nothing here.
    virtual void vibrate(std::int32_t ms);
};

} // namespace lumo::engine
