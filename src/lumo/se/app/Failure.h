#pragma once

#include "lumo/core/Failure.h"

namespace lumo::se::app {

// The engine's catch-boundary logger under the name the window thread still uses.
using lumo::core::Failure;

} // namespace lumo::se::app
