#pragma once

#include "lumo/core/ScopeGuard.h"

#include <cstdint>

namespace lumo::core {

class Render;

// Part of a render's state saved for one scope: the restore with the same mask runs when the scope ends, by
// return or by exception, so a draw that throws half-way leaves the render's saved-state stack as it found it.
class RenderSave {
public:
    RenderSave(Render& render, std::int32_t mask);

    // Leaves the saved state on the stack past the scope, for an operation whose counterpart restores it later.
    void keep() { restore.dismiss(); }

private:
    struct Restore {
        Render* render;
        std::int32_t mask;
        void operator()() const;
    };

    ScopeGuard<Restore> restore;
};

} // namespace lumo::core
