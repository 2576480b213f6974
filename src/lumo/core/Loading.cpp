/*
 * Stores and reads progress under the recursive mutex, so lock() holders may call either.
 */
#include "lumo/core/Loading.h"

namespace lumo::core {

void Loading::setProgress(float p)
{
    std::lock_guard hold(*guard);
    progress = p;
}

float Loading::getProgress() const
{
    std::lock_guard hold(*guard);
    return progress;
}

} // namespace lumo::core
