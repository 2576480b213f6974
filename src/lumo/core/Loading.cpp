#include "lumo/core/Loading.h"

namespace lumo::core {

void Loading::setProgress(float p)
{
    progress.store(p);
}

} // namespace lumo::core
