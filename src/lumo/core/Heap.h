#pragma once

namespace lumo::core {

// How the process's allocator treats the memory the engine frees. A screen change drops one screen's objects and
// builds the next one's: memory handed back to the system in between comes back page by page, one fault each,
// on the next build (about a quarter of a screen build's time). The program keeps freed memory for its next
// objects instead; large blocks (pictures, sound buffers) are still mapped and returned on their own.
class Heap {
public:
    Heap() = delete;

    // Keeps up to keptLimit bytes of freed memory at the top of the heap rather than returning it to the
    // system. Once per process, before the first screen; without the C library's allocator (a sanitizer's, for
    // one) it changes nothing.
    static void keepFreedMemory();

    static constexpr long keptLimit = 64L * 1024 * 1024;
};

} // namespace lumo::core
