// Read by ThreadSanitizer when the host's tests run under it. FluidSynth converts a sound font's samples on an
// OpenMP thread team while the font loads; the OpenMP runtime is not instrumented, so its own hand-over of
// memory between the team's threads looks like a race. Nothing of ours runs on those threads.
extern "C" const char* __tsan_default_suppressions()
{
    return "race:libgomp.so\n";
}
