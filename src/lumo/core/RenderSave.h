#pragma once

#include "lumo/core/Render.h"
#include "lumo/core/ScopeGuard.h"

#include <cstdint>

namespace lumo::core {

// Part of a render's state saved for one scope: the restore with the same mask runs when the scope ends, by
// return or by exception, so a draw that throws half-way leaves the render's saved-state stack as it found it.
// Inline: one sits in every prepare.
class RenderSave {
public:
    // The save comes first: a save that throws leaves nothing to restore.
    RenderSave(Render& render, std::int32_t mask) : restore((render.save(mask), Restore{&render, mask})) {}

    // Leaves the saved state on the stack past the scope, for an operation whose counterpart restores it later.
    void keep() { restore.dismiss(); }

private:
    struct Restore {
        Render* render;
        std::int32_t mask;
        void operator()() const { render->restore(mask); }
    };

    ScopeGuard<Restore> restore;
};

} // namespace lumo::core
