#pragma once

#include "lumo/core/Application.h"

#include <memory>

namespace lumo::engine {

// Where the engine finds the running application: the host installs its object with Init first thing at
// start-up, and engine code reaches the host's services through here without knowing the host. Only static
// operations; the host's object implements core::Application itself.
class Application {
public:
    Application() = delete;

    static void Init(std::shared_ptr<core::Application> app);

    // The installed object, or nullptr.
    static std::shared_ptr<core::Application> getInstance();

    static bool Initialized();

    static void Reset();

    // Asks the installed object to release memory; does nothing when none is installed.
    static void GC();
};

} // namespace lumo::engine
