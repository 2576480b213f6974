// Read by ThreadSanitizer when the host's tests run under it. The platform libraries are not instrumented, so
// the hand-overs they make with their own atomics are invisible to it and look like races; only the memory
// functions it intercepts inside them (malloc, memcpy) are seen at all. Nothing of ours runs in these frames.
// - FluidSynth converts a sound font's samples on an OpenMP thread team while the font loads.
// - Cairo recycles small blocks (states, glyph arrays) between threads through lock-free pools, so two threads
//   drawing text on their own surfaces with one shared scaled font meet in a recycled block.
extern "C" const char* __tsan_default_suppressions()
{
    return "race:libgomp.so\n"
           "race:libcairo.so\n";
}
