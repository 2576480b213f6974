#include "lumo/core/RenderSave.h"

#include "lumo/core/Render.h"

namespace lumo::core {

// The save comes first: a save that throws leaves nothing to restore.
RenderSave::RenderSave(Render& render, std::int32_t mask) : restore((render.save(mask), Restore{&render, mask}))
{
}

void RenderSave::Restore::operator()() const
{
    render->restore(mask);
}

} // namespace lumo::core
