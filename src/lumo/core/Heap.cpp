#include "lumo/core/Heap.h"

#include <malloc.h>

namespace lumo::core {

void Heap::keepFreedMemory()
{
    // Setting the threshold also stops the allocator from moving it (and the mapping threshold) by itself.
    static_cast<void>(mallopt(M_TRIM_THRESHOLD, static_cast<int>(keptLimit)));
}

} // namespace lumo::core
